#pragma once
// The lock holder and the saver it runs, and what they say to each other.
//
// With a password required, "nirra-saver /S" takes the instance lock and
// executes nirra-holder in its own process, so the process that the idle
// watcher started and signals is the holder:
//
//   xss-lock / xautolock / a shell
//     └─ nirra-holder   covers, grabs while no saver holds them, checks
//          │            every typed password itself, its own prompt;
//          │            links Xlib, the settings store and the password
//          │            library, nothing that decodes or plays
//          └─ nirra-saver /S   the saver as it always was: pictures, music,
//                              the password window, its own grabs
//
// The division of powers: the saver reads outside files (pictures,
// archives, songs) and so may be made to misbehave; it sees what is typed
// into its password window, but it cannot end the lock. Only the holder's
// own check of a typed password does: no message, exit code, signal or
// crash of the saver reads as an unlock.
//
// The holder maps one black override-redirect window over the whole root
// window (every monitor) and takes the keyboard and pointer grabs before
// anything else happens; only then does it close XSS_SLEEP_LOCK_FD and
// start the saver. It keeps the cover directly below the saver's own
// windows (those whose _NET_WM_PID is the saver's process) and above every
// other window.
//
// The two processes share one connected pair of Unix stream sockets. The
// saver's end is inherited and named in NIRRA_HOLDER_FD; the instance lock's
// descriptor is inherited as well (InstanceLock::PassOnExec), so the pair is
// one instance and a second "/S" still ends at once. Every message is
// framed alike, written by EncodeLockMessage and read by LockMessageReader
// on both sides: one byte that names it (LockMessage), two bytes of the
// payload's length (most significant first), the payload. A message of an
// unknown kind is skipped; a length past kMaxPayload is a broken link.
//
//   saver → holder  WorkingFolder  the full path of the run's private
//                                working folder: a saver that dies cannot
//                                remove it, so the holder does.
//   saver → holder  RunStarted   the saver's run is up and its window
//                                viewable. Payload: the saver's X client,
//                                named by a resource of its connection
//                                (ClientPayload). It comes with the
//                                descriptor of that X connection
//                                (SCM_RIGHTS), which the holder keeps open
//                                while the saver runs.
//   saver → holder  StartFailed  the start-up failed and its "Application
//                                Error" box is about to take the input, on
//                                a holding window that is viewable now; the
//                                payload and descriptor as for RunStarted.
//                                Without a payload: no box can show (no
//                                screen), or the saver holds the grabs
//                                already; nothing is handed over. The saver
//                                cannot start: when it ends, the holder
//                                asks for the password itself.
//   saver → holder  CheckPassword  a text typed into the password window,
//                                for the holder to check against the stored
//                                form, which it reads itself. One at a time.
//   holder → saver  HandOver     answer to RunStarted and to StartFailed.
//                                Payload: the X client of the holder's
//                                grab connection: the saver takes the grabs
//                                over from it.
//   holder → saver  PasswordRight, PasswordWrong   the holder's verdict on
//                                the last CheckPassword. After Right, the
//                                saver ends; five seconds later at most,
//                                the holder ends the lock with 0.
//
// The grabs never lie free between the two. A grab belongs to the
// connection that took it and ends when that connection ends; KillClient
// ends another client's connection at once. So whoever takes the grabs
// ends the connection that holds them and takes its own inside one server
// grab, where no other client runs (TakeGrabsOver):
//   - the hand-over: the holder keeps its grabs on a connection that does
//     nothing else (GrabConnection); the saver, in its server grab, ends
//     it if the holder is still there, and grabs;
//   - the saver's death: the holder's copy of the saver's X connection
//     keeps it open, so the dead saver's grabs stand until the holder, in
//     its server grab on a new grab connection, ends the saver's client
//     (if the copy shows the server has not closed it, so its number is
//     still the saver's) and grabs.
//
// A saver that has not reported its run or its failure within
// LockMachine::kStartWait cannot start (a display with no monitor, a
// start-up that hangs); it is killed. After any end of the saver but the
// lock's own, the holder holds the screen, keeps it black and starts the
// saver again, at most three times a minute (RestartBudget), then asks for
// the password on its own cover (HolderPrompt). SIGTERM, SIGINT and SIGHUP
// to the holder end both in order: the saver gets SIGTERM, and the holder
// ends with the saver's exit code once it has ended. If the holder dies,
// the saver sees the end of its socket and holds the screen alone, and
// checks typed passwords itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The messages' first bytes, each named for what it says.
enum class LockMessage : char {
    WorkingFolder = 'W',
    RunStarted = 'R',
    StartFailed = 'B',
    CheckPassword = 'P',
    HandOver = 'r',
    PasswordRight = 'Y',
    PasswordWrong = 'N',
};

// The environment variable that names the saver's end of the socket pair.
inline constexpr const char* kHolderSocketVariable = "NIRRA_HOLDER_FD";

// The longest payload: a path the system can make, or a typed password.
inline constexpr size_t kMaxPayload = 4096;
// The bytes in front of the payload: the kind and the length's two bytes.
inline constexpr size_t kMessageHeaderBytes = 3;

// One whole message. Wipe the result with explicit_bzero when the payload
// is a secret.
std::string EncodeLockMessage(LockMessage kind, std::string_view payload);
// The payload that names the X client by `resource`: its four bytes,
// least significant first.
std::string ClientPayload(uint32_t resource);
// The X client a payload names; 0 (none) unless it is four bytes.
uint32_t ClientOf(std::string_view payload);
