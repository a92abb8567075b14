#include "lock/LockHolder.h"

#include <csignal>
#include <cstdio>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "lock/HolderPrompt.h"
#include "system/PrivateWorkDir.h"

namespace {

// Events of one X connection served between two looks at the signals.
constexpr int kEventsPerTurn = 16;

}  // namespace

LockHolder::LockHolder(Display* display, InstanceLock& lock, std::string saverProgram,
                       int sleepLock)
    : display_(display),
      lock_(lock),
      cover_(display),
      stack_(display, cover_.Id()),
      saver_(std::move(saverProgram)),
      sleepLock_(sleepLock),
      machine_(*this) {}

LockHolder::~LockHolder() {
    if (sleepLock_ >= 0) close(sleepLock_);
}

int LockHolder::Run() {
    cover_.Show();
    stack_.Restack();
    machine_.Begin(LockMachine::Clock::now());
    while (!Ended()) {
        OnXEvents(kEventsPerTurn);
        if (!Ended()) OnGrabEvents(kEventsPerTurn);
        if (!Ended()) WaitForInput();
    }
    cover_.ReleaseGrabs();
    cover_.Hide();
    return machine_.ExitCode();
}

void LockHolder::WaitForInput() {
    XFlush(display_);
    // Events read while waiting for a reply are queued already: no wait.
    const bool queued = XPending(display_) > 0 || cover_.GrabEventsQueued();
    pollfd fds[5] = {{signals_.Descriptor(), POLLIN, 0},
                     {saver_.Socket(), POLLIN, 0},
                     {check_.Descriptor(), POLLIN, 0},
                     {ConnectionNumber(display_), POLLIN, 0},
                     {cover_.GrabDescriptor(), POLLIN, 0}};
    if (poll(fds, 5, queued ? 0 : PollTimeoutMs()) < 0) return;
    OnSignals();
    if (!Ended() && fds[1].revents) OnSaverInput();
    if (!Ended() && fds[2].revents) OnCheckDone();
    if (!Ended()) machine_.OnTimers(LockMachine::Clock::now());
}

int LockHolder::PollTimeoutMs() const {
    const auto next = machine_.NextDeadline();
    if (next == LockMachine::Clock::time_point::max()) return -1;
    const auto wait =
        std::chrono::ceil<std::chrono::milliseconds>(next - LockMachine::Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(wait, 0, 60000));
}

void LockHolder::OnSignals() {
    for (int signal : signals_.Take()) {
        if (Ended()) return;
        if (signal != SIGCHLD) {
            machine_.OnTerminationSignal(LockMachine::Clock::now());
            continue;
        }
        // What the saver said before it ended counts first.
        OnSaverInput();
        int status = 0;
        if (saver_.Reap(status)) machine_.OnSaverEnded(status, LockMachine::Clock::now());
    }
}

void LockHolder::OnSaverInput() {
    const bool open = saver_.ReadMessages([this](LockMessage kind, std::string_view payload) {
        if (!Ended()) machine_.OnMessage(kind, payload, LockMachine::Clock::now());
    });
    if (open || Ended()) return;
    // A saver that broke the framing says nothing more that counts: it
    // is ended, as one that died.
    if (saver_.BrokeFraming() && saver_.Pid() > 0) {
        Note("the saver broke the lock's messages; it is ended.");
        saver_.Signal(SIGKILL);
    }
    machine_.OnSaverLinkEnd(LockMachine::Clock::now());
}

void LockHolder::OnCheckDone() {
    bool right = false;
    if (check_.TakeVerdict(right)) machine_.OnCheckDone(right, LockMachine::Clock::now());
}

void LockHolder::OnPromptKey(PromptKeyResult result) {
    if (result == PromptKeyResult::Submitted) machine_.OnPromptSubmitted(LockMachine::Clock::now());
}

void LockHolder::OnXEvents(int limit) {
    for (int i = 0; i < limit && !Ended() && XPending(display_); ++i) {
        XEvent event;
        XNextEvent(display_, &event);
        OnXEvent(event);
    }
}

void LockHolder::OnXEvent(XEvent& event) {
    const bool onCover = event.xany.window == cover_.Id();
    if (event.type == UnmapNotify && event.xunmap.window == cover_.Id()) {
        // Someone unmapped the cover: back on the screen, and the grabs
        // (which the server ended with it) taken again.
        cover_.Show();
        stack_.Restack();
        machine_.OnCoverShownAgain(LockMachine::Clock::now());
    } else if (event.type == ConfigureNotify && event.xconfigure.window == DefaultRootWindow(display_)) {
        cover_.FitRoot();
        if (prompt_) prompt_->Draw();
    } else if (event.type == Expose && onCover && event.xexpose.count == 0 && prompt_) {
        prompt_->Draw();
    } else if (event.type == KeyPress && prompt_) {
        // Keys on the cover's own connection: the grab connection had none.
        OnPromptKey(prompt_->OnKey(static_cast<uint8_t>(event.xkey.keycode)));
    }
    if (stack_.Affects(event)) stack_.Restack();
}

void LockHolder::OnGrabEvents(int limit) {
    cover_.TakeGrabEvents(limit, [this](const xcb_generic_event_t& event) {
        if (!Ended() && prompt_) OnPromptKey(prompt_->OnGrabEvent(&event));
    });
}

bool LockHolder::TakeGrabs() {
    return cover_.TakeGrabs();
}

bool LockHolder::TakeGrabsFromDeadSaver() {
    // Without the saver's connection (a saver that never sent it) the
    // grabs are tried as they come.
    const uint32_t client = saver_.DisplayClient();
    if (client == 0) {
        saver_.LetDisplayConnectionGo();
        return cover_.TakeGrabs();
    }
    // Looked at inside the server grab: a connection the server has closed
    // frees its client's number for another program.
    const bool held = cover_.TakeGrabsFrom(client, [this] { return saver_.DisplayConnectionOpen(); });
    saver_.LetDisplayConnectionGo();
    return held;
}

uint32_t LockHolder::HandOverGrabs() {
    return cover_.HandOverGrabs();
}

void LockHolder::FirstHeld() {
    if (sleepLock_ < 0) return;
    // The screen is covered and held: an idle watcher may let the machine
    // sleep now.
    close(sleepLock_);
    sleepLock_ = -1;
}

bool LockHolder::StartSaver() {
    if (!saver_.Start(lock_)) return false;
    stack_.SetSaver(saver_.Pid());
    return true;
}

bool LockHolder::SaverRunning() const {
    return saver_.Pid() > 0;
}

void LockHolder::SignalSaver(int signal) {
    saver_.Signal(signal);
}

void LockHolder::SendToSaver(LockMessage kind, std::string_view payload) {
    saver_.Send(kind, payload);
}

void LockHolder::LetSaverDisplayGo() {
    saver_.LetDisplayConnectionGo();
}

void LockHolder::RemoveSaverFolder() {
    stack_.SetSaver(0);
    PrivateWorkDir::RemoveLeftBehind(saver_.WorkingFolder());
}

void LockHolder::StartCheck(CheckAsker asker, std::string_view typed) {
    if (asker == CheckAsker::Prompt && prompt_) typed = prompt_->Typed();
    check_.Start(typed);
}

void LockHolder::ShowPrompt() {
    if (!prompt_) {
        prompt_ = std::make_unique<HolderPrompt>(display_, cover_.Id());
        cover_.OnGrabConnection([prompt = prompt_.get()](xcb_connection_t* c) { prompt->UseConnection(c); });
    }
    stack_.Restack();
    prompt_->Draw();
}

void LockHolder::PromptRefused() {
    if (prompt_) prompt_->Refused();
}

void LockHolder::Note(const std::string& line) {
    std::fprintf(stderr, "nirra-holder: %s\n", line.c_str());
}

std::chrono::steady_clock::time_point LockHolder::Now() const {
    return std::chrono::steady_clock::now();
}
