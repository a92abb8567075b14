#pragma once
// The lock holder: covers the screen, holds the grabs whenever no saver
// holds them, runs the saver as its child, checks every typed password
// itself and ends only when its own check said right, or when a
// termination signal asks. LockProtocol.h tells the whole story and
// LockMachine decides; this is the loop over the X connections, the
// signals, the saver's socket and the running check, which hands what
// comes to the machine; HolderSides are what it acts on.
#include <X11/Xlib.h>

#include <string>

#include "lock/HolderSides.h"
#include "lock/LockMachine.h"
#include "lock/PasswordField.h"
#include "lock/SignalEvents.h"

class InstanceLock;

class LockHolder {
public:
    // `saverProgram` is the saver's executable; `sleepLock` the descriptor
    // an idle watcher gave in XSS_SLEEP_LOCK_FD, or -1.
    LockHolder(Display* display, InstanceLock& lock, std::string saverProgram, int sleepLock);

    // Holds the lock until it ends; the process's exit code.
    int Run();

private:
    // One wait for input, then what came, one source at a time, with the
    // signals looked at between any two.
    void WaitForInput();
    int PollTimeoutMs() const;
    void OnSignals();
    void OnSaverInput();
    void OnCheckDone();
    // Serves at most `limit` events of each X connection, so a flood of
    // keys never keeps the signals waiting.
    void OnXEvents(int limit);
    void OnXEvent(XEvent& event);
    void OnGrabEvents(int limit);
    void OnPromptKey(PromptKeyResult result);
    bool Ended() const { return machine_.ExitCode() >= 0; }

    Display* display_;
    SignalEvents signals_;
    HolderSides sides_;
    LockCover& cover_;  // the sides' own, named for the loop
    SaverChild& saver_;
    LockMachine machine_;  // last: it acts on the sides
};
