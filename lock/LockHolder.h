#pragma once
// The lock holder: covers the screen, holds the grabs whenever no saver
// holds them, runs the saver as its child and ends only when the saver
// reports the right password or its own prompt gets it, or when a
// termination signal asks. HolderProtocol.h tells the whole story; this is
// its state machine, run by one loop over the X connection, the signals and
// the saver's socket.
#include <X11/Xlib.h>

#include <chrono>
#include <memory>
#include <string>

#include "lock/HolderProtocol.h"
#include "lock/LockCover.h"
#include "lock/RestartBudget.h"
#include "lock/SaverChild.h"
#include "lock/SignalEvents.h"
#include "lock/StackGuard.h"

class HolderPrompt;
enum class PromptKeyResult;
class InstanceLock;

class LockHolder {
public:
    using Clock = std::chrono::steady_clock;

    // Restarts of a saver that died: at most this many a minute.
    static constexpr int kRestartsPerMinute = 3;
    // How long the saver may take to end after the unlock or a termination
    // signal before it is killed.
    static constexpr std::chrono::seconds kEndWait{5};
    // How often the holder's own grabs are taken again while it holds them.
    static constexpr std::chrono::milliseconds kRenew{500};

    // `saverProgram` is the saver's executable; `sleepLock` the descriptor
    // an idle watcher gave in XSS_SLEEP_LOCK_FD, or -1.
    LockHolder(Display* display, InstanceLock& lock, std::string saverProgram, int sleepLock);
    ~LockHolder();

    // Holds the lock until it ends; the process's exit code.
    int Run();

private:
    void WaitForInput();
    int PollTimeoutMs() const;
    void OnSignals();
    void OnSaverInput();
    void OnMessage(HolderMessage message);
    void OnSaverGone();
    void TakeOverFromDeadSaver();
    void OnSaverEnded(int status);
    void OnXEvents();
    void OnXEvent(XEvent& event);
    void OnTimers();
    void TryGrabs();
    void AfterGrabTry(bool held);
    void OnGrabEvents();
    void OnPromptKey(PromptKeyResult result);
    void OnGrabsHeld();
    void StartSaver();
    void ShowPrompt(const char* why);
    void TellOfDeath();
    void BeginEnd();
    void Finish(int exitCode);

    Display* display_;
    InstanceLock& lock_;
    LockCover cover_;
    StackGuard stack_;
    SignalEvents signals_;
    SaverChild saver_;
    RestartBudget restarts_;
    std::unique_ptr<HolderPrompt> prompt_;  // made when the holder asks itself
    int sleepLock_;                         // closed once the screen is first held, then -1

    bool wantGrabs_ = true;     // no saver holds the grabs, so the holder does
    bool startPending_ = true;  // a saver run starts as soon as the grabs are held
    bool heard_ = false;        // the running saver has sent a message
    bool runGone_ = false;      // the running saver's end has been seen
    bool startFailed_ = false;  // the running saver reported that it cannot start
    bool unlocked_ = false;     // the running saver reported the right password
    bool ending_ = false;       // a termination signal asked for the end
    int exitCode_ = -1;         // the end's exit code, -1 while the lock holds
    int grabTries_ = 0;         // failed grab attempts in a row
    bool toldGrabWait_ = false; // the wait for another program's grab was reported
    Clock::time_point nextGrab_;     // when the grabs are taken (again)
    Clock::time_point endDeadline_;  // when a saver asked to end is killed
    Clock::time_point deathSeen_;    // when the saver's end was first seen
    bool deathUnheld_ = false;       // the grabs are not yet held again since then
    double heldAfterMs_ = 0;         // how long after the death they were held again
    std::string deathNote_;          // what became of the last death, until told
};
