#pragma once
// The lock holder's decisions, as one explicit phase and the events that
// move it on; what it does to the world goes through LockSides. LockHolder
// runs it from its loop (the X connections, the signals, the saver's
// socket, the check's end) and tells it the time, so the unit tests drive
// it with fakes and a clock of their own.
//
//            grabs held,                 RunStarted / StartFailed
//   start ─► TakingOver ─────────────► StartingSaver ────────────► SaverHolds
//              ▲   │  next: prompt        │ no report in kStartWait:   │
//              │   ▼                      │ killed (cannot start)      │
//              │ OwnPrompt ◄──────────────┼────────────────────────────┤
//              │                          ▼ the saver's end            ▼
//              └────────────────────── (any end but the lock's) ◄──────┘
//
//   any phase ── SIGTERM/SIGINT/SIGHUP, or the holder's own check says
//                right ──► Ending ── the saver ended (or was killed) ──► exit
//
// In TakingOver the holder takes the grabs, from the dead saver if it
// held them; once they are held and the dead saver is reaped, the next
// step decided at its end follows: a new saver within the restart budget,
// or the own prompt. The restart budget, the grab schedule and the "held
// again" timing are kept beside the phase.
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <string>
#include <string_view>

#include "lock/GrabSchedule.h"
#include "lock/LockProtocol.h"
#include "lock/LockSides.h"
#include "lock/RestartBudget.h"

enum class LockPhase {
    TakingOver,     // the holder takes or holds the grabs; a saver may still be ending
    StartingSaver,  // a saver starts; the holder holds the grabs until it reports
    SaverHolds,     // the saver holds the grabs: its run, its password window or its box
    OwnPrompt,      // no saver runs; the holder asks for the password itself
    Ending,         // the lock ends once the saver has ended
};

class LockMachine {
public:
    using Clock = std::chrono::steady_clock;

    // Restarts of a saver that died: at most this many a minute.
    static constexpr int kRestartsPerMinute = 3;
    // How long a new saver may take to report its run or its failure.
    static constexpr std::chrono::seconds kStartWait{4};
    // How long the saver may take to end when the lock ends.
    static constexpr std::chrono::seconds kEndWait{5};

    explicit LockMachine(LockSides& sides);

    // The cover shows: the first grabs are taken, then a saver starts.
    void Begin(Clock::time_point now);
    void OnMessage(LockMessage kind, std::string_view payload, Clock::time_point now);
    // The saver's end of the link went (it died, or broke the framing).
    void OnSaverLinkEnd(Clock::time_point now);
    // The saver process ended with wait status `status`.
    void OnSaverEnded(int status, Clock::time_point now);
    // SIGTERM, SIGINT or SIGHUP.
    void OnTerminationSignal(Clock::time_point now);
    // Enter at the holder's prompt, on a text worth checking.
    void OnPromptSubmitted(Clock::time_point now);
    // The running check's verdict.
    void OnCheckDone(bool right, Clock::time_point now);
    // Someone unmapped the cover, which took the holder's grabs with it;
    // it shows again.
    void OnCoverShownAgain(Clock::time_point now);
    // Whatever was due by `now`: grabs, the start and end deadlines.
    void OnTimers(Clock::time_point now);

    // When OnTimers is next due; Clock::time_point::max() for never.
    Clock::time_point NextDeadline() const;
    LockPhase Phase() const { return phase_; }
    // The holder's exit code once the lock has ended, -1 while it holds.
    int ExitCode() const { return exitCode_; }
    // Whether the holder, not the saver, should hold the grabs now.
    bool HolderHoldsGrabs() const;

private:
    // What follows TakingOver once the screen is held again.
    enum class Next { StartSaver, Prompt };

    void TryGrabs(Clock::time_point now);
    void AfterGrabTry(bool held, Clock::time_point now);
    void TakeOverIfHeld(Clock::time_point now);
    void StartSaver(Clock::time_point now);
    void ShowPrompt(const char* why);
    void HandOver(Clock::time_point now);
    void CheckFromSaver(std::string_view typed);
    void DecideAfterEnd(int status, Clock::time_point now);
    void TellOfDeath();
    void End(int exitCode, bool lockOpened, Clock::time_point now);
    void Finish(int exitCode);

    LockSides& sides_;
    LockPhase phase_ = LockPhase::TakingOver;
    Next next_ = Next::StartSaver;
    RestartBudget restarts_;
    GrabSchedule grabs_;
    bool grabsHeld_ = false;      // the holder's own grabs, as the last try found them
    bool everHeld_ = false;       // the screen was held once: the sleep lock went
    bool linkEnded_ = false;      // the running saver's link has gone
    bool heard_ = false;          // the running saver has sent a message
    bool cannotStart_ = false;    // the running saver cannot start (its report, or no report)
    bool saverHasGrabs_ = false;  // handed over to the running saver
    bool promptShown_ = false;
    const char* promptWhy_ = "";                // why the own prompt follows TakingOver
    CheckAsker checking_ = CheckAsker::Nobody;  // whose check runs, one at a time
    bool promptWaits_ = false;                  // the prompt's text waits for the running check
    // The exit code the end gives whatever the saver's: 0 once the holder's
    // check said right, 1 when a saver that would not end was killed; -1
    // for the saver's own.
    int endCode_ = -1;
    int exitCode_ = -1;
    Clock::time_point startDeadline_{};
    Clock::time_point endDeadline_{};
    // The "held again" timing of the last death: when it was seen, and how
    // long until the screen was held again.
    Clock::time_point deathSeen_{};
    bool deathUnheld_ = false;
    double heldAfterMs_ = 0;
    std::string deathNote_;  // what became of the last death, until told
};
