// The lock holder's phase machine, driven through fakes of the X side and
// the saver side and a clock of the test's own.
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "lock/LockMachine.h"

namespace {

using Clock = LockMachine::Clock;
using namespace std::chrono_literals;

int Exited(int code) {
    return code << 8;
}
int Killed(int signal) {
    return signal;
}

// Records what the machine does; the grabs and the saver's start succeed
// unless told otherwise.
class FakeSides : public LockSides {
public:
    bool TakeGrabs() override {
        ++grabTries;
        return grabsFree;
    }
    bool TakeGrabsFromDeadSaver() override {
        ++takeOvers;
        return grabsFree;
    }
    uint32_t HandOverGrabs() override { return 42; }
    void FirstHeld() override { ++firstHeld; }
    bool StartSaver() override {
        if (!canStart) return false;
        ++starts;
        running = true;
        return true;
    }
    bool SaverRunning() const override { return running; }
    void SignalSaver(int signal) override { signals.push_back(signal); }
    void SendToSaver(LockMessage kind, std::string_view payload) override {
        sent.push_back(static_cast<char>(kind));
        if (kind == LockMessage::HandOver) handOverClient = ClientOf(payload);
    }
    void LetSaverDisplayGo() override {}
    void RemoveSaverFolder() override { ++foldersRemoved; }
    void StartCheck(CheckAsker asker, std::string_view typed) override {
        checks.push_back({asker, std::string(typed)});
    }
    void ShowPrompt() override { ++promptShows; }
    void PromptRefused() override { ++promptRefusals; }
    void Note(const std::string& line) override { notes.push_back(line); }
    Clock::time_point Now() const override { return now; }

    Clock::time_point now{};
    bool grabsFree = true;
    bool canStart = true;
    bool running = false;
    int grabTries = 0, takeOvers = 0, firstHeld = 0, starts = 0, foldersRemoved = 0;
    int promptShows = 0, promptRefusals = 0;
    uint32_t handOverClient = 0;
    std::vector<int> signals;
    std::string sent;  // the kinds sent to the saver, in order
    struct Check {
        CheckAsker asker;
        std::string typed;
    };
    std::vector<Check> checks;
    std::vector<std::string> notes;
};

class LockMachineTest : public ::testing::Test {
protected:
    // The saver ends with `status`: its link first, then its process.
    void SaverEnds(int status) {
        machine_.OnSaverLinkEnd(now_);
        sides_.running = false;
        machine_.OnSaverEnded(status, now_);
    }
    // The lock begins and the first saver takes the screen over.
    void SaverHoldsTheScreen() {
        machine_.Begin(now_);
        machine_.OnMessage(LockMessage::WorkingFolder, "/tmp/run", now_);
        machine_.OnMessage(LockMessage::RunStarted, ClientPayload(7), now_);
        ASSERT_EQ(machine_.Phase(), LockPhase::SaverHolds);
    }
    void Later(Clock::duration step) {
        now_ += step;
        machine_.OnTimers(now_);
    }

    FakeSides sides_;
    LockMachine machine_{sides_};
    Clock::time_point now_ = Clock::now();
};

TEST_F(LockMachineTest, TheSaverStartsOnceTheScreenIsHeldAndTakesTheGrabsOver) {
    sides_.grabsFree = false;
    machine_.Begin(now_);
    EXPECT_EQ(sides_.starts, 0) << "no saver before the grabs are held";
    sides_.grabsFree = true;
    Later(1ms);
    EXPECT_EQ(sides_.firstHeld, 1);
    EXPECT_EQ(sides_.starts, 1);
    EXPECT_EQ(machine_.Phase(), LockPhase::StartingSaver);
    EXPECT_TRUE(machine_.HolderHoldsGrabs());
    machine_.OnMessage(LockMessage::RunStarted, ClientPayload(7), now_);
    EXPECT_EQ(machine_.Phase(), LockPhase::SaverHolds);
    EXPECT_EQ(sides_.handOverClient, 42u);
    EXPECT_FALSE(machine_.HolderHoldsGrabs());
}

// No message, exit code or signal of the saver opens the lock: an unlock
// it was never told, its own "right" verdict, then an exit with 0, are a
// death like any other.
TEST_F(LockMachineTest, NothingTheSaverSaysOrDoesUnlocks) {
    SaverHoldsTheScreen();
    for (char kind : {'U', 'Y', 'r', 'N', '\0'}) {
        machine_.OnMessage(static_cast<LockMessage>(kind), "", now_);
    }
    SaverEnds(Exited(0));
    EXPECT_EQ(machine_.ExitCode(), -1);
    EXPECT_EQ(sides_.takeOvers, 1) << "the dead saver's grabs are taken over at once";
    EXPECT_EQ(sides_.starts, 2) << "a new saver starts";
    EXPECT_EQ(sides_.foldersRemoved, 1);
}

TEST_F(LockMachineTest, OnlyTheHoldersRightVerdictEndsTheLock) {
    SaverHoldsTheScreen();
    machine_.OnMessage(LockMessage::CheckPassword, "guess", now_);
    ASSERT_EQ(sides_.checks.size(), 1u);
    EXPECT_EQ(sides_.checks[0].typed, "guess");
    machine_.OnCheckDone(false, now_);
    EXPECT_EQ(sides_.sent.back(), 'N');
    EXPECT_EQ(machine_.Phase(), LockPhase::SaverHolds);

    machine_.OnMessage(LockMessage::CheckPassword, "right", now_);
    machine_.OnCheckDone(true, now_);
    EXPECT_EQ(sides_.sent.back(), 'Y');
    EXPECT_EQ(machine_.Phase(), LockPhase::Ending);
    EXPECT_TRUE(sides_.signals.empty()) << "the saver ends by itself after the verdict";
    SaverEnds(Exited(3));
    EXPECT_EQ(machine_.ExitCode(), 0);
}

TEST_F(LockMachineTest, OneCheckAtATime) {
    SaverHoldsTheScreen();
    machine_.OnMessage(LockMessage::CheckPassword, "first", now_);
    machine_.OnMessage(LockMessage::CheckPassword, "second", now_);
    EXPECT_EQ(sides_.checks.size(), 1u);
    EXPECT_EQ(sides_.sent.back(), 'N') << "the second is answered without a check";
}

// A death in each phase: before the report (the holder's grabs stand),
// while the saver holds the screen (taken over), and while the lock ends
// (the end follows).
TEST_F(LockMachineTest, ADeathInEachPhase) {
    machine_.Begin(now_);
    ASSERT_EQ(machine_.Phase(), LockPhase::StartingSaver);
    SaverEnds(Killed(SIGSEGV));
    EXPECT_EQ(sides_.takeOvers, 0) << "the holder held the grabs all along";
    EXPECT_EQ(sides_.starts, 2);

    machine_.OnMessage(LockMessage::RunStarted, ClientPayload(7), now_);
    SaverEnds(Killed(SIGKILL));
    EXPECT_EQ(sides_.takeOvers, 1);
    EXPECT_EQ(sides_.starts, 3);

    machine_.OnMessage(LockMessage::RunStarted, ClientPayload(7), now_);
    machine_.OnTerminationSignal(now_);
    EXPECT_EQ(sides_.signals, std::vector<int>{SIGTERM});
    SaverEnds(Exited(0));
    EXPECT_EQ(machine_.ExitCode(), 0);
}

TEST_F(LockMachineTest, PastTheRestartBudgetTheHolderAsksItself) {
    machine_.Begin(now_);
    for (int i = 0; i < LockMachine::kRestartsPerMinute; ++i) SaverEnds(Killed(SIGSEGV));
    EXPECT_EQ(sides_.starts, 1 + LockMachine::kRestartsPerMinute);
    SaverEnds(Killed(SIGSEGV));
    EXPECT_EQ(machine_.Phase(), LockPhase::OwnPrompt);
    EXPECT_EQ(sides_.promptShows, 1);
}

TEST_F(LockMachineTest, ASaverThatCannotStartMeetsThePrompt) {
    struct Case {
        const char* name;
        std::optional<std::string> report;  // the StartFailed payload, if one comes
        int status;
        LockPhase whileTheBoxShows;
    } cases[] = {
        {.name = "no program to run",
         .report = std::nullopt,
         .status = Exited(127),
         .whileTheBoxShows = LockPhase::StartingSaver},
        {.name = "its start-up box was answered",
         .report = ClientPayload(9),
         .status = Exited(1),
         .whileTheBoxShows = LockPhase::SaverHolds},
        {.name = "no box can show",
         .report = "",
         .status = Exited(1),
         .whileTheBoxShows = LockPhase::StartingSaver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSides sides;
        LockMachine machine(sides);
        machine.Begin(now_);
        if (c.report) machine.OnMessage(LockMessage::StartFailed, *c.report, now_);
        // The grabs go to the box, and only to a box.
        EXPECT_EQ(sides.sent, c.whileTheBoxShows == LockPhase::SaverHolds ? "r" : "");
        EXPECT_EQ(machine.Phase(), c.whileTheBoxShows);
        machine.OnSaverLinkEnd(now_);
        sides.running = false;
        machine.OnSaverEnded(c.status, now_);
        EXPECT_EQ(machine.Phase(), LockPhase::OwnPrompt);
        EXPECT_EQ(sides.starts, 1);
    }
}

// Only an exit of 127 before any message means there is no program to
// run; any other early end is a death like the rest, and met with a restart.
TEST_F(LockMachineTest, AnEarlyEndIsStartedAgainUnlessNoProgramRan) {
    for (int code : {0, 1, 126, 128}) {
        SCOPED_TRACE(code);
        FakeSides sides;
        LockMachine machine(sides);
        machine.Begin(now_);
        machine.OnSaverLinkEnd(now_);
        sides.running = false;
        machine.OnSaverEnded(Exited(code), now_);
        EXPECT_EQ(sides.starts, 2);
        EXPECT_EQ(machine.Phase(), LockPhase::StartingSaver);
    }
}

// A saver that reports neither its run nor its failure (no monitor, a
// start-up that hangs) is ended, and the holder asks for the password.
TEST_F(LockMachineTest, ASaverThatNeverReportsIsEndedAndThePromptShows) {
    machine_.Begin(now_);
    Later(LockMachine::kStartWait - 1ms);
    EXPECT_TRUE(sides_.signals.empty());
    Later(1ms);
    EXPECT_EQ(sides_.signals, std::vector<int>{SIGKILL});
    SaverEnds(Killed(SIGKILL));
    EXPECT_EQ(machine_.Phase(), LockPhase::OwnPrompt);
    EXPECT_EQ(sides_.starts, 1);
}

TEST_F(LockMachineTest, ThePromptsCheckEndsTheLockOnlyWhenRight) {
    sides_.canStart = false;
    machine_.Begin(now_);
    ASSERT_EQ(machine_.Phase(), LockPhase::OwnPrompt);
    machine_.OnPromptSubmitted(now_);
    machine_.OnPromptSubmitted(now_);
    ASSERT_EQ(sides_.checks.size(), 1u) << "Enter during a check starts none";
    EXPECT_EQ(sides_.promptRefusals, 1) << "and is answered at once";
    EXPECT_EQ(sides_.checks[0].asker, CheckAsker::Prompt);
    machine_.OnCheckDone(false, now_);
    EXPECT_EQ(sides_.promptRefusals, 2);
    EXPECT_EQ(machine_.ExitCode(), -1);
    machine_.OnPromptSubmitted(now_);
    machine_.OnCheckDone(true, now_);
    EXPECT_EQ(machine_.ExitCode(), 0);
}

// The saver asked, then died: the verdict still counts, for the text was
// typed and is the password; a wrong one leaves the restart going.
TEST_F(LockMachineTest, ACheckAnsweredDuringARestart) {
    for (bool right : {false, true}) {
        SCOPED_TRACE(right ? "right" : "wrong");
        FakeSides sides;
        LockMachine machine(sides);
        machine.Begin(now_);
        machine.OnMessage(LockMessage::RunStarted, ClientPayload(7), now_);
        machine.OnMessage(LockMessage::CheckPassword, "typed", now_);
        machine.OnSaverLinkEnd(now_);
        sides.running = false;
        machine.OnSaverEnded(Killed(SIGSEGV), now_);
        ASSERT_EQ(sides.starts, 2);
        machine.OnCheckDone(right, now_);
        if (!right) {
            EXPECT_EQ(machine.ExitCode(), -1);
            continue;
        }
        EXPECT_EQ(machine.Phase(), LockPhase::Ending) << "the new saver is asked to end";
        machine.OnSaverLinkEnd(now_);
        sides.running = false;
        machine.OnSaverEnded(Exited(0), now_);
        EXPECT_EQ(machine.ExitCode(), 0);
    }
}

// The saver asked and died, past its budget: the prompt shows while its
// check still runs. The prompt's own text is checked once that one is
// done, for the prompt takes no keys until it has its answer.
TEST_F(LockMachineTest, ThePromptsCheckWaitsForTheDeadSaversCheck) {
    machine_.Begin(now_);
    machine_.OnMessage(LockMessage::StartFailed, ClientPayload(9), now_);
    machine_.OnMessage(LockMessage::CheckPassword, "saver's", now_);
    SaverEnds(Exited(1));
    ASSERT_EQ(machine_.Phase(), LockPhase::OwnPrompt);
    machine_.OnPromptSubmitted(now_);
    ASSERT_EQ(sides_.checks.size(), 1u);
    machine_.OnCheckDone(false, now_);
    ASSERT_EQ(sides_.checks.size(), 2u);
    EXPECT_EQ(sides_.checks[1].asker, CheckAsker::Prompt);
    EXPECT_EQ(sides_.promptRefusals, 0);
    machine_.OnCheckDone(false, now_);
    EXPECT_EQ(sides_.promptRefusals, 1);
}

TEST_F(LockMachineTest, ASignalDuringACheck) {
    SaverHoldsTheScreen();
    machine_.OnMessage(LockMessage::CheckPassword, "typed", now_);
    machine_.OnTerminationSignal(now_);
    EXPECT_EQ(machine_.Phase(), LockPhase::Ending);
    EXPECT_EQ(sides_.signals, std::vector<int>{SIGTERM});
    machine_.OnCheckDone(false, now_);
    SaverEnds(Exited(0));
    EXPECT_EQ(machine_.ExitCode(), 0);
}

TEST_F(LockMachineTest, ASaverThatWillNotEndIsKilled) {
    struct Case {
        const char* name;
        bool unlocked;
        int exitCode;
    } cases[] = {
        {.name = "after the right password", .unlocked = true, .exitCode = 0},
        {.name = "after a signal", .unlocked = false, .exitCode = 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSides sides;
        LockMachine machine(sides);
        machine.Begin(now_);
        machine.OnMessage(LockMessage::RunStarted, ClientPayload(7), now_);
        if (c.unlocked) {
            machine.OnMessage(LockMessage::CheckPassword, "right", now_);
            machine.OnCheckDone(true, now_);
        } else {
            machine.OnTerminationSignal(now_);
        }
        EXPECT_EQ(machine.NextDeadline(), now_ + LockMachine::kEndWait);
        machine.OnTimers(now_ + LockMachine::kEndWait);
        EXPECT_EQ(sides.signals.back(), SIGKILL);
        machine.OnSaverLinkEnd(now_);
        sides.running = false;
        machine.OnSaverEnded(Killed(SIGKILL), now_);
        EXPECT_EQ(machine.ExitCode(), c.exitCode);
    }
}

TEST_F(LockMachineTest, ASignalWithNoSaverEndsAtOnce) {
    sides_.canStart = false;
    machine_.Begin(now_);
    machine_.OnTerminationSignal(now_);
    EXPECT_EQ(machine_.ExitCode(), 0);
}

}  // namespace
