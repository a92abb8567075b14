/*
 * Runs the lock's event loop, turning signals, saver messages, password verdicts, X events and key
 * presses into calls on the phase machine, which decides what follows. Each turn serves a limited
 * batch from both X connections, then polls and serves signals, the saver, the verdict and the
 * timers in that order. A call into the machine may end the lock, so Ended() is tested between the
 * steps and the rest of the turn is skipped once it holds.
 */
#include "lock/LockHolder.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <poll.h>

#include "lock/HolderPrompt.h"

namespace {

// Events of one X connection served between two looks at the signals.
constexpr int kEventsPerTurn = 16;

}  // namespace

// cover_ and saver_ are taken from sides_ and machine_ is given it, so sides_ must be declared
// before them: members are built in the order of declaration, not of this list.
LockHolder::LockHolder(Display* display, InstanceLock& lock, std::string saverProgram,
                       int sleepLock)
    : display_(display),
      sides_(display, lock, std::move(saverProgram), sleepLock),
      cover_(sides_.Cover()),
      saver_(sides_.Saver()),
      machine_(sides_) {}

int LockHolder::Run() {
    // The cover is mapped before the machine begins, so that a grab the machine asks for finds a
    // viewable window.
    cover_.Show();
    sides_.Stack().Restack();
    machine_.Begin(LockMachine::Clock::now());
    while (!Ended()) {
        // With 40 events waiting, three turns take 16, 16 and 8, and signals and timers are served
        // in between.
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
    // poll skips a negative descriptor, such as the grab connection's when there is none. The last
    // two entries only wake the loop; their events are taken by Run's next turn.
    pollfd fds[5] = {{signals_.Descriptor(), POLLIN, 0},
                     {saver_.Socket(), POLLIN, 0},
                     {sides_.Check().Descriptor(), POLLIN, 0},
                     {ConnectionNumber(display_), POLLIN, 0},
                     {cover_.GrabDescriptor(), POLLIN, 0}};
    if (poll(fds, 5, queued ? 0 : PollTimeoutMs()) < 0) return;
    OnSignals();
    if (!Ended() && fds[1].revents) OnSaverInput();
    if (!Ended() && fds[2].revents) OnCheckDone();
    // Timers come last, so an answer that arrived together with a deadline is counted before the
    // deadline is.
    if (!Ended()) machine_.OnTimers(LockMachine::Clock::now());
}

int LockHolder::PollTimeoutMs() const {
    const auto next = machine_.NextDeadline();
    if (next == LockMachine::Clock::time_point::max()) return -1;
    // Rounded up, because 0.4 ms cut down to 0 would make the loop spin until the deadline. An
    // overdue deadline gives 0. One 90 seconds away gives 60000, after which the loop wakes, finds
    // nothing due and waits for the rest.
    const auto wait =
        std::chrono::ceil<std::chrono::milliseconds>(next - LockMachine::Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(wait, 0, 60000));
}

void LockHolder::OnSignals() {
    for (int signal : signals_.Take()) {
        if (Ended()) return;
        // Every signal taken here other than SIGCHLD is treated as a request to terminate.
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
        // One read may bring several messages; those after the one that ended the lock are
        // ignored.
        if (!Ended()) machine_.OnMessage(kind, payload, LockMachine::Clock::now());
    });
    if (open || Ended()) return;
    // A saver that broke the framing says nothing more that counts: it
    // is ended, as one that died.
    if (saver_.BrokeFraming() && saver_.Pid() > 0) {
        sides_.Note("the saver broke the lock's messages; it is ended.");
        saver_.Signal(SIGKILL);
    }
    machine_.OnSaverLinkEnd(LockMachine::Clock::now());
}

void LockHolder::OnCheckDone() {
    bool right = false;
    // The descriptor may be ready without a verdict to take; the machine is told only when there
    // is one.
    if (sides_.Check().TakeVerdict(right)) machine_.OnCheckDone(right, LockMachine::Clock::now());
}

void LockHolder::OnPromptKey(PromptKeyResult result) {
    if (result == PromptKeyResult::Submitted) machine_.OnPromptSubmitted(LockMachine::Clock::now());
}

void LockHolder::OnXEvents(int limit) {
    // XNextEvent blocks on an empty queue, so XPending is asked before each call.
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
        sides_.Stack().Restack();
        machine_.OnCoverShownAgain(LockMachine::Clock::now());
    } else if (event.type == ConfigureNotify &&
               event.xconfigure.window == DefaultRootWindow(display_)) {
        cover_.FitRoot();
        if (sides_.Prompt()) sides_.Prompt()->Draw();
    } else if (event.type == Expose && onCover && event.xexpose.count == 0 && sides_.Prompt()) {
        sides_.Prompt()->Draw();
    } else if (event.type == KeyPress && sides_.Prompt()) {
        // Keys on the cover's own connection: the grab connection had none.
        OnPromptKey(sides_.Prompt()->OnKey(static_cast<uint8_t>(event.xkey.keycode)));
    }
    if (sides_.Stack().Affects(event)) sides_.Stack().Restack();
}

void LockHolder::OnGrabEvents(int limit) {
    // Events are taken even while there is no prompt, and dropped then; left unread they would
    // keep waking poll.
    cover_.TakeGrabEvents(limit, [this](const xcb_generic_event_t& event) {
        if (!Ended() && sides_.Prompt()) OnPromptKey(sides_.Prompt()->OnGrabEvent(&event));
    });
}
