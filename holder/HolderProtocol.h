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
// byte (HolderMessage). Nothing but a message ends the lock: the saver's
// exit code, a signal or a crash never reads as an unlock, and an end of
// the socket (the saver died) is a death.
//
//   saver → holder  WorkingFolder  followed by the full path of the run's
//                                private working folder and a zero byte:
//                                a saver that dies cannot remove it, so the
//                                holder does (PrivateWorkDir::RemoveLeftBehind).
//   saver → holder  RunStarted   the saver run is up and takes the grabs
//                                now: the holder lets its grabs go and
//                                answers GrabsFree, so the hand-over leaves
//                                no gap to wait for a retry.
//   saver → holder  StartFailed  the start-up failed and its "Application
//                                Error" box shows now: the holder lets its
//                                grabs go so the box gets its answer. The
//                                saver cannot start; when it ends the holder
//                                asks for the password itself.
//   saver → holder  Unlocked     the right password was typed: once the
//                                saver has ended (five seconds at most),
//                                the holder takes its cover away and ends
//                                with 0.
//   holder → saver  GrabsFree    answer to RunStarted.
//
// Every other end of the saver is a death: the holder grabs at once, keeps
// the screen black and starts the saver again, at most three times a
// minute (RestartBudget), then asks for the password on its own cover
// (HolderPrompt). SIGTERM, SIGINT and SIGHUP to the holder end both in
// order: the saver gets SIGTERM, and the holder ends with the saver's exit
// code once it has ended. If the holder dies, the saver sees the end of its
// socket and goes on holding the screen alone until its password is typed.

// The one-byte messages, each named for what it says.
enum class HolderMessage : char {
    WorkingFolder = 'W',
    RunStarted = 'R',
    StartFailed = 'B',
    Unlocked = 'U',
    GrabsFree = 'r',
};

// The environment variable that names the saver's end of the socket pair.
inline constexpr const char* kHolderSocketVariable = "NIRRA_HOLDER_FD";
