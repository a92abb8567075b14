#include "lock/HolderSides.h"

#include <cstdio>
#include <unistd.h>

#include "lock/HolderPrompt.h"
#include "system/PrivateWorkDir.h"

HolderSides::HolderSides(Display* display, InstanceLock& lock, std::string saverProgram,
                         int sleepLock)
    : display_(display),
      lock_(lock),
      cover_(display),
      stack_(display, cover_.Id()),
      saver_(std::move(saverProgram)),
      sleepLock_(sleepLock) {}

HolderSides::~HolderSides() {
    if (sleepLock_ >= 0) close(sleepLock_);
}

bool HolderSides::TakeGrabs() {
    return cover_.TakeGrabs();
}

bool HolderSides::TakeGrabsFromDeadSaver() {
    // Without the saver's connection (a saver that never sent it) the
    // grabs are tried as they come.
    const uint32_t client = saver_.DisplayClient();
    if (client == 0) {
        saver_.LetDisplayConnectionGo();
        return cover_.TakeGrabs();
    }
    // Looked at inside the server grab: a connection the server has closed
    // frees its client's number for another program.
    const bool held = cover_.TakeGrabsFrom(client,
                                           [this] { return saver_.DisplayConnectionOpen(); });
    saver_.LetDisplayConnectionGo();
    return held;
}

uint32_t HolderSides::HandOverGrabs() {
    return cover_.HandOverGrabs();
}

void HolderSides::FirstHeld() {
    if (sleepLock_ < 0) return;
    // The screen is covered and held: an idle watcher may let the machine
    // sleep now.
    close(sleepLock_);
    sleepLock_ = -1;
}

bool HolderSides::StartSaver() {
    if (!saver_.Start(lock_)) return false;
    stack_.SetSaver(saver_.Pid());
    return true;
}

bool HolderSides::SaverRunning() const {
    return saver_.Pid() > 0;
}

void HolderSides::SignalSaver(int signal) {
    saver_.Signal(signal);
}

void HolderSides::SendToSaver(LockMessage kind, std::string_view payload) {
    saver_.Send(kind, payload);
}

void HolderSides::LetSaverDisplayGo() {
    saver_.LetDisplayConnectionGo();
}

void HolderSides::RemoveSaverFolder() {
    stack_.SetSaver(0);
    PrivateWorkDir::RemoveLeftBehind(saver_.WorkingFolder());
}

void HolderSides::StartCheck(CheckAsker asker, std::string_view typed) {
    if (asker == CheckAsker::Prompt && prompt_) typed = prompt_->Typed();
    check_.Start(typed);
}

void HolderSides::ShowPrompt() {
    if (!prompt_) {
        prompt_ = std::make_unique<HolderPrompt>(display_, cover_.Id());
        cover_.OnGrabConnection([prompt = prompt_.get()](xcb_connection_t* c) {
            prompt->UseConnection(c);
        });
    }
    stack_.Restack();
    prompt_->Draw();
}

void HolderSides::PromptRefused() {
    if (prompt_) prompt_->Refused();
}

void HolderSides::Note(const std::string& line) {
    std::fprintf(stderr, "nirra-holder: %s\n", line.c_str());
}

std::chrono::steady_clock::time_point HolderSides::Now() const {
    return std::chrono::steady_clock::now();
}
