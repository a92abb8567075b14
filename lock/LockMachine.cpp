#include "lock/LockMachine.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <utility>
#include <sys/wait.h>

namespace {

double MillisecondsBetween(LockMachine::Clock::time_point from, LockMachine::Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

std::string DescribeEnd(int status) {
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        return "killed by signal " + std::to_string(signal) + ", " + strsignal(signal);
    }
    return "exit code " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

}  // namespace

LockMachine::LockMachine(LockSides& sides)
    : sides_(sides), restarts_(kRestartsPerMinute, std::chrono::minutes(1)) {}

bool LockMachine::HolderHoldsGrabs() const {
    return !saverHasGrabs_ && exitCode_ < 0;
}

void LockMachine::Begin(Clock::time_point now) {
    phase_ = LockPhase::TakingOver;
    next_ = Next::StartSaver;
    TryGrabs(now);
}

void LockMachine::TryGrabs(Clock::time_point now) {
    AfterGrabTry(sides_.TakeGrabs(), now);
}

void LockMachine::AfterGrabTry(bool held, Clock::time_point now) {
    grabsHeld_ = held;
    if (!held) {
        grabs_.Refused(now);
        if (grabs_.JustStartedWaiting()) {
            sides_.Note(
                "another program holds the keyboard or the pointer; trying again every second.");
        }
        return;
    }
    grabs_.Held(now);
    if (grabs_.WaitEnded()) sides_.Note("the screen is held now.");
    if (!everHeld_) {
        everHeld_ = true;
        sides_.FirstHeld();
    }
    if (deathUnheld_) {
        deathUnheld_ = false;
        heldAfterMs_ = MillisecondsBetween(deathSeen_, sides_.Now());
        if (!sides_.SaverRunning()) TellOfDeath();
    }
    TakeOverIfHeld(now);
}

void LockMachine::TakeOverIfHeld(Clock::time_point now) {
    // The next step waits for the screen to be held and the dead saver to
    // be reaped (its end decides the step).
    if (phase_ != LockPhase::TakingOver || !grabsHeld_ || sides_.SaverRunning()) return;
    if (next_ == Next::StartSaver) {
        StartSaver(now);
    } else {
        ShowPrompt(promptWhy_);
    }
}

void LockMachine::StartSaver(Clock::time_point now) {
    linkEnded_ = false;
    heard_ = false;
    cannotStart_ = false;
    if (!sides_.StartSaver()) return ShowPrompt("no process can be made for it");
    phase_ = LockPhase::StartingSaver;
    startDeadline_ = now + kStartWait;
}

void LockMachine::ShowPrompt(const char* why) {
    phase_ = LockPhase::OwnPrompt;
    if (!promptShown_) {
        promptShown_ = true;
        sides_.Note(std::string("the saver does not run (") + why +
                    "); the lock asks for the password itself.");
    }
    sides_.ShowPrompt();
}

void LockMachine::OnMessage(LockMessage kind, std::string_view payload, Clock::time_point now) {
    heard_ = true;
    switch (kind) {
    case LockMessage::RunStarted:
        if (phase_ == LockPhase::StartingSaver) HandOver(now);
        break;
    case LockMessage::StartFailed:
        // Its box takes the input now (a saver that can show none names no
        // client, and the holder keeps the grabs); once it has its answer
        // the saver ends, and cannot start again.
        cannotStart_ = true;
        if (phase_ == LockPhase::StartingSaver && ClientOf(payload) != 0) HandOver(now);
        break;
    case LockMessage::CheckPassword: CheckFromSaver(payload); break;
    default:
        // The working folder is the saver child's to keep; anything else,
        // an unlock the holder never told above all, is no message of the
        // saver's.
        break;
    }
}

void LockMachine::HandOver(Clock::time_point) {
    phase_ = LockPhase::SaverHolds;
    saverHasGrabs_ = true;
    grabsHeld_ = false;
    sides_.SendToSaver(LockMessage::HandOver, ClientPayload(sides_.HandOverGrabs()));
}

void LockMachine::CheckFromSaver(std::string_view typed) {
    if (phase_ == LockPhase::Ending) return;
    if (checking_ != CheckAsker::Nobody) {
        // One check at a time: the saver's window never asks twice, so a
        // second question is answered without a check.
        sides_.SendToSaver(LockMessage::PasswordWrong, {});
        return;
    }
    checking_ = CheckAsker::Saver;
    sides_.StartCheck(CheckAsker::Saver, typed);
}

void LockMachine::OnPromptSubmitted(Clock::time_point) {
    // The prompt waits for its answer, taking no keys meanwhile: it always
    // gets one.
    if (phase_ != LockPhase::OwnPrompt || checking_ == CheckAsker::Prompt)
        return sides_.PromptRefused();
    if (checking_ == CheckAsker::Saver) {
        // The dead saver's last check still runs: the prompt's follows it.
        promptWaits_ = true;
        return;
    }
    checking_ = CheckAsker::Prompt;
    sides_.StartCheck(CheckAsker::Prompt, {});
}

void LockMachine::OnCheckDone(bool right, Clock::time_point now) {
    const CheckAsker asker = std::exchange(checking_, CheckAsker::Nobody);
    if (asker == CheckAsker::Saver) {
        sides_.SendToSaver(right ? LockMessage::PasswordRight : LockMessage::PasswordWrong, {});
    } else if (asker == CheckAsker::Prompt && !right) {
        sides_.PromptRefused();
    }
    if (right && asker != CheckAsker::Nobody) return End(0, true, now);
    if (std::exchange(promptWaits_, false)) OnPromptSubmitted(now);
}

void LockMachine::OnSaverLinkEnd(Clock::time_point now) {
    if (linkEnded_) return;
    linkEnded_ = true;
    if (phase_ == LockPhase::Ending || !saverHasGrabs_) {
        // The holder's own grabs stand, or the lock ends anyway.
        sides_.LetSaverDisplayGo();
        if (phase_ == LockPhase::StartingSaver) phase_ = LockPhase::TakingOver;
        deathSeen_ = now;
        heldAfterMs_ = 0;
        return;
    }
    // The saver held the screen: its grabs stand while the holder's copy
    // of its connection is open, and the holder takes them over at once.
    phase_ = LockPhase::TakingOver;
    saverHasGrabs_ = false;
    deathSeen_ = now;
    deathUnheld_ = true;
    AfterGrabTry(sides_.TakeGrabsFromDeadSaver(), now);
}

void LockMachine::OnSaverEnded(int status, Clock::time_point now) {
    OnSaverLinkEnd(now);
    sides_.RemoveSaverFolder();
    if (phase_ == LockPhase::Ending) {
        if (endCode_ >= 0) return Finish(endCode_);
        return Finish(WIFEXITED(status) ? WEXITSTATUS(status) : 0);
    }
    DecideAfterEnd(status, now);
    if (!deathUnheld_) TellOfDeath();
    TakeOverIfHeld(now);
}

void LockMachine::DecideAfterEnd(int status, Clock::time_point now) {
    phase_ = LockPhase::TakingOver;
    const bool neverRan = !heard_ && WIFEXITED(status) && WEXITSTATUS(status) == 127;
    deathNote_ = "the saver ended (" + DescribeEnd(status) + ")";
    if (cannotStart_ || neverRan) {
        next_ = Next::Prompt;
        promptWhy_ = "it cannot start";
    } else if (restarts_.TryTake(now)) {
        deathNote_ += "; it starts again (" + std::to_string(restarts_.Used(now)) + " of " +
                      std::to_string(kRestartsPerMinute) + " this minute)";
        next_ = Next::StartSaver;
    } else {
        next_ = Next::Prompt;
        promptWhy_ = "it ended too often";
    }
}

void LockMachine::TellOfDeath() {
    if (deathNote_.empty()) return;
    char held[64];
    std::snprintf(held, sizeof held, "%.1f", heldAfterMs_);
    sides_.Note(deathNote_ + "; the screen was held again " + held + " ms after its end.");
    deathNote_.clear();
}

void LockMachine::OnTerminationSignal(Clock::time_point now) {
    End(0, false, now);
}

void LockMachine::End(int exitCode, bool opens, Clock::time_point now) {
    if (opens) endCode_ = 0;
    if (phase_ == LockPhase::Ending) return;
    if (!sides_.SaverRunning()) return Finish(exitCode);
    phase_ = LockPhase::Ending;
    endDeadline_ = now + kEndWait;
    // After the holder's right verdict the saver ends by itself.
    if (!opens) sides_.SignalSaver(SIGTERM);
}

void LockMachine::OnCoverShownAgain(Clock::time_point now) {
    if (HolderHoldsGrabs()) TryGrabs(now);
}

void LockMachine::OnTimers(Clock::time_point now) {
    if (HolderHoldsGrabs() && now >= grabs_.Next()) TryGrabs(now);
    if (phase_ == LockPhase::StartingSaver && now >= startDeadline_) {
        sides_.Note("the saver did not report its start within " +
                    std::to_string(kStartWait.count()) + " s; it is ended.");
        cannotStart_ = true;
        startDeadline_ = Clock::time_point::max();
        sides_.SignalSaver(SIGKILL);
    }
    if (phase_ == LockPhase::Ending && sides_.SaverRunning() && now >= endDeadline_) {
        sides_.Note("the saver did not end in time; it is killed.");
        // The right password still ends the lock with 0.
        if (endCode_ < 0) endCode_ = 1;
        endDeadline_ = Clock::time_point::max();
        sides_.SignalSaver(SIGKILL);
    }
}

LockMachine::Clock::time_point LockMachine::NextDeadline() const {
    Clock::time_point next = Clock::time_point::max();
    if (exitCode_ >= 0) return next;
    if (HolderHoldsGrabs()) next = grabs_.Next();
    if (phase_ == LockPhase::StartingSaver) next = std::min(next, startDeadline_);
    if (phase_ == LockPhase::Ending && sides_.SaverRunning()) next = std::min(next, endDeadline_);
    return next;
}

void LockMachine::Finish(int exitCode) {
    exitCode_ = exitCode;
}
