#include "lock/LockHolder.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "lock/HolderPasswordCheck.h"
#include "lock/HolderPrompt.h"
#include "system/PrivateWorkDir.h"

namespace {

double MillisecondsBetween(LockHolder::Clock::time_point from, LockHolder::Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

std::string DescribeEnd(int status) {
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        return "killed by signal " + std::to_string(signal) + ", " + strsignal(signal);
    }
    return "exit code " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

// The pause before the next try of a grab that another client holds: none
// while the dying saver's grabs may still be on the server's books (each try
// waits for the server's answer, so the server is never starved), then
// slower, then once a second.
std::chrono::milliseconds GrabRetryDelay(int failures) {
    if (failures < 200) return std::chrono::milliseconds(0);
    if (failures < 260) return std::chrono::milliseconds(50);
    return std::chrono::milliseconds(1000);
}

}  // namespace

LockHolder::LockHolder(Display* display, InstanceLock& lock, std::string saverProgram,
                       int sleepLock)
    : display_(display),
      lock_(lock),
      cover_(display),
      stack_(display, cover_.Id()),
      saver_(std::move(saverProgram)),
      restarts_(kRestartsPerMinute, std::chrono::minutes(1)),
      sleepLock_(sleepLock) {}

LockHolder::~LockHolder() {
    if (sleepLock_ >= 0) close(sleepLock_);
}

int LockHolder::Run() {
    cover_.Show();
    stack_.Restack();
    TryGrabs();
    while (exitCode_ < 0) {
        OnXEvents();
        // Events read while waiting for a grab's answer are queued already.
        if (exitCode_ < 0) OnGrabEvents();
        if (exitCode_ >= 0) break;
        WaitForInput();
    }
    cover_.ReleaseGrabs();
    cover_.Hide();
    return exitCode_;
}

void LockHolder::WaitForInput() {
    XFlush(display_);
    pollfd fds[4] = {{ConnectionNumber(display_), POLLIN, 0},
                     {signals_.Descriptor(), POLLIN, 0},
                     {saver_.Socket(), POLLIN, 0},
                     {cover_.GrabDescriptor(), POLLIN, 0}};
    if (poll(fds, 4, PollTimeoutMs()) < 0) return;
    if (fds[1].revents) OnSignals();
    if (fds[2].revents && exitCode_ < 0) OnSaverInput();
    if (fds[3].revents && exitCode_ < 0) OnGrabEvents();
    if (exitCode_ < 0) OnTimers();
}

int LockHolder::PollTimeoutMs() const {
    // Nothing to wait for but input while a saver runs and holds the screen.
    Clock::time_point next = Clock::time_point::max();
    if (wantGrabs_) next = nextGrab_;
    if ((unlocked_ || ending_) && saver_.Pid() > 0) next = std::min(next, endDeadline_);
    if (next == Clock::time_point::max()) return -1;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
    return static_cast<int>(std::max<long long>(0, wait));
}

void LockHolder::OnSignals() {
    for (int signal : signals_.Take()) {
        if (signal != SIGCHLD) {
            BeginEnd();
            continue;
        }
        // What the saver said before it ended counts first: an unlock sent
        // just before the exit is an unlock.
        OnSaverInput();
        int status = 0;
        if (saver_.Reap(status)) OnSaverEnded(status);
    }
}

void LockHolder::OnSaverInput() {
    if (!saver_.ReadMessages([this](HolderMessage message) { OnMessage(message); })) {
        OnSaverGone();
    }
}

void LockHolder::OnMessage(HolderMessage message) {
    heard_ = true;
    if (ending_) return;
    switch (message) {
    case HolderMessage::RunStarted:
        // The saver ends the grab connection and takes the grabs in one
        // server grab of its own.
        wantGrabs_ = false;
        saver_.SendHandOver(cover_.HandOverGrabs());
        break;
    case HolderMessage::StartFailed:
        // The start-up error box needs the keyboard and the pointer.
        startFailed_ = true;
        wantGrabs_ = false;
        cover_.ReleaseGrabs();
        break;
    case HolderMessage::Unlocked:
        unlocked_ = true;
        endDeadline_ = Clock::now() + kEndWait;
        break;
    default: break;
    }
}

void LockHolder::OnSaverGone() {
    // Seen through the socket's end or the process's, whichever comes first.
    if (unlocked_ || ending_ || runGone_) return saver_.LetDisplayConnectionGo();
    runGone_ = true;
    deathSeen_ = Clock::now();
    if (wantGrabs_ && cover_.HoldsGrabs()) {
        saver_.LetDisplayConnectionGo();
        heldAfterMs_ = 0;  // it died before it took the screen over
        return;
    }
    deathUnheld_ = true;
    wantGrabs_ = true;
    grabTries_ = 0;
    TakeOverFromDeadSaver();
}

void LockHolder::TakeOverFromDeadSaver() {
    // The dead saver's grabs last as long as its X connection, which the
    // holder's copy keeps open: that client is ended and the grabs taken in
    // one server grab, with no moment in which another client could take
    // the input. Without the copy (a saver that never sent it), the grabs
    // are tried as they come.
    const uint32_t client = saver_.DisplayClient();
    if (client == 0) {
        saver_.LetDisplayConnectionGo();
        return TryGrabs();
    }
    // Looked at inside the server grab: a connection the server has closed
    // frees its client's number for another program.
    const bool held = cover_.TakeGrabsFrom(client, [this] { return saver_.DisplayConnectionOpen(); });
    saver_.LetDisplayConnectionGo();
    AfterGrabTry(held);
}

void LockHolder::OnGrabEvents() {
    cover_.TakeGrabEvents([this](const xcb_generic_event_t& event) {
        if (exitCode_ < 0 && prompt_) OnPromptKey(prompt_->OnGrabEvent(&event));
    });
}

void LockHolder::OnPromptKey(PromptKeyResult result) {
    if (result != PromptKeyResult::Submitted) return;
    if (TypedTextUnlocks(prompt_->Typed())) return Finish(0);
    prompt_->Refused();
}

void LockHolder::OnSaverEnded(int status) {
    stack_.SetSaver(0);
    PrivateWorkDir::RemoveLeftBehind(saver_.WorkingFolder());
    if (unlocked_) return Finish(0);
    if (ending_) return Finish(WIFEXITED(status) ? WEXITSTATUS(status) : 0);
    OnSaverGone();
    const bool neverRan = !heard_ && WIFEXITED(status) && WEXITSTATUS(status) == 127;
    deathNote_ = "the saver ended (" + DescribeEnd(status) + ")";
    if (startFailed_ || neverRan) {
        ShowPrompt("it cannot start");
    } else if (restarts_.TryTake(Clock::now())) {
        deathNote_ += "; it starts again (" + std::to_string(restarts_.Used(Clock::now())) + " of " +
                      std::to_string(kRestartsPerMinute) + " this minute)";
        startPending_ = true;
    } else {
        ShowPrompt("it ended too often");
    }
    if (!deathUnheld_) TellOfDeath();
    if (!deathUnheld_ && startPending_) StartSaver();
}

void LockHolder::TellOfDeath() {
    if (deathNote_.empty()) return;
    std::fprintf(stderr, "nirra-holder: %s; the screen was held again %.1f ms after its end.\n",
                 deathNote_.c_str(), heldAfterMs_);
    deathNote_.clear();
}

void LockHolder::OnXEvents() {
    while (exitCode_ < 0 && XPending(display_)) {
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
        if (wantGrabs_) TryGrabs();
    } else if (event.type == ConfigureNotify && event.xconfigure.window == DefaultRootWindow(display_)) {
        cover_.FitRoot();
    } else if (event.type == Expose && onCover && event.xexpose.count == 0 && prompt_) {
        prompt_->Draw();
    } else if (event.type == KeyPress && prompt_) {
        OnPromptKey(prompt_->OnKey(static_cast<uint8_t>(event.xkey.keycode)));
        if (exitCode_ >= 0) return;
    }
    if (stack_.Affects(event)) stack_.Restack();
}

void LockHolder::OnTimers() {
    const Clock::time_point now = Clock::now();
    if (wantGrabs_ && now >= nextGrab_) TryGrabs();
    if ((unlocked_ || ending_) && saver_.Pid() > 0 && now >= endDeadline_) {
        // A saver that does not end when asked (or after its unlock) is
        // ended; the lock's own end follows.
        std::fprintf(stderr, "nirra-holder: the saver did not end in time; it is killed.\n");
        saver_.Signal(SIGKILL);
        int status = 0;
        waitpid(saver_.Pid(), &status, 0);
        Finish(unlocked_ ? 0 : 1);
    }
}

void LockHolder::TryGrabs() {
    AfterGrabTry(cover_.TakeGrabs());
}

void LockHolder::AfterGrabTry(bool held) {
    if (held) {
        grabTries_ = 0;
        nextGrab_ = Clock::now() + kRenew;
        OnGrabsHeld();
        return;
    }
    ++grabTries_;
    nextGrab_ = Clock::now() + GrabRetryDelay(grabTries_);
    if (grabTries_ == 260 && !toldGrabWait_) {
        std::fprintf(stderr, "nirra-holder: another program holds the keyboard or the pointer; "
                             "trying again every second.\n");
        toldGrabWait_ = true;
    }
}

void LockHolder::OnGrabsHeld() {
    if (toldGrabWait_) std::fprintf(stderr, "nirra-holder: the screen is held now.\n");
    toldGrabWait_ = false;
    if (sleepLock_ >= 0) {
        // The screen is covered and held: an idle watcher may let the
        // machine sleep now.
        close(sleepLock_);
        sleepLock_ = -1;
    }
    if (deathUnheld_) {
        deathUnheld_ = false;
        heldAfterMs_ = MillisecondsBetween(deathSeen_, Clock::now());
        if (saver_.Pid() == 0) TellOfDeath();
    }
    if (startPending_ && saver_.Pid() == 0) StartSaver();
}

void LockHolder::StartSaver() {
    startPending_ = false;
    heard_ = false;
    startFailed_ = false;
    runGone_ = false;
    if (!saver_.Start(lock_)) {
        ShowPrompt("no process can be made for it");
        return;
    }
    stack_.SetSaver(saver_.Pid());
}

void LockHolder::ShowPrompt(const char* why) {
    startPending_ = false;
    wantGrabs_ = true;
    if (!prompt_) {
        std::fprintf(stderr, "nirra-holder: the saver does not run (%s); the lock asks for the "
                             "password itself.\n", why);
        prompt_ = std::make_unique<HolderPrompt>(display_, cover_.Id());
        cover_.OnGrabConnection([prompt = prompt_.get()](xcb_connection_t* c) { prompt->UseConnection(c); });
    }
    stack_.Restack();
    prompt_->Draw();
}

void LockHolder::BeginEnd() {
    if (ending_) return;
    ending_ = true;
    if (saver_.Pid() == 0) return Finish(0);
    saver_.Signal(SIGTERM);
    endDeadline_ = Clock::now() + kEndWait;
}

void LockHolder::Finish(int exitCode) {
    exitCode_ = exitCode;
}
