#pragma once
// The lock holder: covers the screen, holds the grabs whenever no saver
// holds them, runs the saver as its child, checks every typed password
// itself and ends only when its own check said right, or when a
// termination signal asks. LockProtocol.h tells the whole story and
// LockMachine decides; this is the loop over the X connections, the
// signals, the saver's socket and the running check, and the real sides
// the machine acts on.
#include <X11/Xlib.h>

#include <memory>
#include <string>

#include "lock/LockCover.h"
#include "lock/LockMachine.h"
#include "lock/LockSides.h"
#include "lock/PasswordCheckJob.h"
#include "lock/SaverChild.h"
#include "lock/SignalEvents.h"
#include "lock/StackGuard.h"

class HolderPrompt;
enum class PromptKeyResult;
class InstanceLock;

class LockHolder : private LockSides {
public:
    // `saverProgram` is the saver's executable; `sleepLock` the descriptor
    // an idle watcher gave in XSS_SLEEP_LOCK_FD, or -1.
    LockHolder(Display* display, InstanceLock& lock, std::string saverProgram, int sleepLock);
    ~LockHolder() override;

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

    // LockSides
    bool TakeGrabs() override;
    bool TakeGrabsFromDeadSaver() override;
    uint32_t HandOverGrabs() override;
    void FirstHeld() override;
    bool StartSaver() override;
    bool SaverRunning() const override;
    void SignalSaver(int signal) override;
    void SendToSaver(LockMessage kind, std::string_view payload) override;
    void LetSaverDisplayGo() override;
    void RemoveSaverFolder() override;
    void StartCheck(CheckAsker asker, std::string_view typed) override;
    void ShowPrompt() override;
    void PromptRefused() override;
    void Note(const std::string& line) override;
    std::chrono::steady_clock::time_point Now() const override;

    Display* display_;
    InstanceLock& lock_;
    LockCover cover_;
    StackGuard stack_;
    SignalEvents signals_;
    SaverChild saver_;
    PasswordCheckJob check_;
    std::unique_ptr<HolderPrompt> prompt_;  // made when the holder asks itself
    int sleepLock_;                         // closed once the screen is first held, then -1
    LockMachine machine_;                   // last: it acts on the members above
};
