#pragma once
// The lock holder and the saver it runs, and what they say to each other.
//
// With a password required, "nirra-saver /S" takes the instance lock and
// executes nirra-holder in its own process, so the process that the idle
// watcher started and signals is the holder:
//
//   xss-lock / xautolock / a shell
//     └─ nirra-holder   covers, grabs while no saver holds them, its own
//          │            prompt; links Xlib, the settings store and the
//          │            password library, nothing that decodes or plays
//          └─ nirra-saver /S   the saver as it always was: pictures, music,
//                              the password window, its own grabs
//
// The holder maps one black override-redirect window over the whole root
// window (every monitor) and takes the keyboard and pointer grabs before
// anything else happens; only then does it close XSS_SLEEP_LOCK_FD and
// start the saver. It keeps the cover directly below the saver's own
// windows (those whose _NET_WM_PID is the saver's process) and above every
// other window: any other window that maps or rises above it goes below it
// again as soon as the holder sees the stacking change.
//
// The two processes share one connected pair of Unix stream sockets. The
// saver's end is inherited and named in NIRRA_HOLDER_FD; the instance lock's
// descriptor is inherited as well (InstanceLock::PassOnExec), so the pair is
// one instance and a second "/S" still ends at once. Each message is one
// byte (HolderMessage), some followed by a text that ends in a zero byte.
// Nothing but a message ends the lock: the saver's exit code, a signal or a
// crash never reads as an unlock, and an end of the socket (the saver died)
// is a death.
//
//   saver → holder  WorkingFolder  followed by the full path of the run's
//                                private working folder and a zero byte:
//                                a saver that dies cannot remove it, so the
//                                holder does (PrivateWorkDir::RemoveLeftBehind).
//   saver → holder  RunStarted   followed by the saver's X client, named by
//                                a resource of its connection (its window),
//                                in decimal and a zero byte: the saver run is
//                                up and its window on the screen, so it can
//                                take the grabs at once. The message comes
//                                with the descriptor of the saver's X
//                                connection (SCM_RIGHTS), which the holder
//                                keeps open while the saver runs.
//   saver → holder  StartFailed  the start-up failed and its "Application
//                                Error" box shows now: the holder lets its
//                                grabs go so the box gets its answer. The
//                                saver cannot start; when it ends the holder
//                                asks for the password itself.
//   saver → holder  Unlocked     the right password was typed: once the
//                                saver has ended (five seconds at most),
//                                the holder takes its cover away and ends
//                                with 0.
//   holder → saver  HandOver     answer to RunStarted, followed by the X
//                                client of the holder's grab connection,
//                                named by a resource of it, in decimal and a
//                                zero byte: the saver takes the grabs over.
//
// The grabs never lie free between the two. A grab belongs to the
// connection that took it and ends when that connection ends; KillClient
// ends another client's connection at once. So whoever takes the grabs
// ends the connection that holds them and takes its own inside one server
// grab, where no other client runs:
//   - the hand-over: the holder keeps its grabs on a connection that does
//     nothing else (GrabConnection); the saver, in its server grab, ends
//     it if the holder is still there, and grabs;
//   - the saver's death: the server would end a dead client's grabs as
//     soon as it saw its connection close. The holder's copy of that
//     connection keeps it open, so the dead saver's grabs stand until the
//     holder, in its server grab on a new grab connection, ends the
//     saver's client (if the copy shows the server has not closed it, so
//     its number is still the saver's) and grabs. The copy is closed as
//     soon as the saver's end is seen, whatever the end.
//
// Every other end of the saver is a death: the holder grabs at once, keeps
// the screen black and starts the saver again, at most three times a
// minute (RestartBudget), then asks for the password on its own cover
// (HolderPrompt). SIGTERM, SIGINT and SIGHUP to the holder end both in
// order: the saver gets SIGTERM, and the holder ends with the saver's exit
// code once it has ended. If the holder dies, the saver sees the end of its
// socket and goes on holding the screen alone until its password is typed.

// The messages' first bytes, each named for what it says.
enum class HolderMessage : char {
    WorkingFolder = 'W',
    RunStarted = 'R',
    StartFailed = 'B',
    Unlocked = 'U',
    HandOver = 'r',
};

// The environment variable that names the saver's end of the socket pair.
inline constexpr const char* kHolderSocketVariable = "NIRRA_HOLDER_FD";
