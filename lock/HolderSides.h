#pragma once
// The real world the lock's phase machine acts on (LockSides): the cover
// and its grabs, the stacking guard, the saver child, the password check
// and the holder's own prompt. LockHolder's loop reads their events and
// hands them to the machine; the machine's decisions come back here.
#include <X11/Xlib.h>

#include <chrono>
#include <memory>
#include <string>

#include "lock/LockCover.h"
#include "lock/LockSides.h"
#include "lock/PasswordCheckJob.h"
#include "lock/SaverChild.h"
#include "lock/StackGuard.h"

class HolderPrompt;
class InstanceLock;

class HolderSides : public LockSides {
public:
    // `saverProgram` is the saver's executable; `sleepLock` the descriptor
    // an idle watcher gave in XSS_SLEEP_LOCK_FD, or -1.
    HolderSides(Display* display, InstanceLock& lock, std::string saverProgram, int sleepLock);
    ~HolderSides() override;

    LockCover& Cover() { return cover_; }
    StackGuard& Stack() { return stack_; }
    SaverChild& Saver() { return saver_; }
    PasswordCheckJob& Check() { return check_; }
    // The holder's own prompt, null until it first shows.
    HolderPrompt* Prompt() { return prompt_.get(); }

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

private:
    Display* display_;
    InstanceLock& lock_;
    LockCover cover_;
    StackGuard stack_;
    SaverChild saver_;
    PasswordCheckJob check_;
    std::unique_ptr<HolderPrompt> prompt_;  // made when the holder asks itself
    int sleepLock_;                         // closed once the screen is first held, then -1
};
