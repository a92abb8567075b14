// The saver's reaction to the user: the grace period, the mouse filter, the
// password window and the end of the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/Session.h"
#include "app/Wiring.h"
#include "display/FrameTimer.h"
#include "password/PasswordWindow.h"
#include "saver/SaverRun.h"
#include "saver/SaverWindow.h"
#include "settings/Settings.h"
#include "ui/Application.h"
#include "ui/Timer.h"

namespace {

// Kept at file scope so that they outlive each Application built from them. The name is a writable
// array because argv holds plain char pointers.
int argc = 1;
char name[] = "user_activity_tests";
char* argv[] = {name, nullptr};

// A fresh application, saver run and saver window for each test, wired as
// the saver run wires them, in the state the start-up leaves: frames on,
// grace period running, no moves counted.
class UserActivityTest : public ::testing::Test {
protected:
    // The order matters: Qt needs its application object before any widget exists, and both
    // windows work on the settings or run that the session owns, so the session comes before them.
    // The actions are wired last, once both windows are in place.
    void SetUp() override {
        app_ = std::make_unique<Application>(argc, argv);
        session_ = std::make_unique<Session>();
        session_->saverWindow = std::make_unique<SaverWindow>(session_->settings, session_->run);
        session_->passwordWindow = std::make_unique<PasswordWindow>(session_->settings);
        saver_ = session_->saverWindow.get();
        password_ = session_->passwordWindow.get();
        saver_->Activity = SaverActivityActions(*session_);
        password_->Actions = PasswordActions(*session_);
        // Frames are off in a new window, so they are started here; otherwise a later check that
        // they have stopped would prove nothing.
        saver_->StartFrames();
        saver_->StartGracePeriod();
        // Starts in the mode that activity must change, so that a switch to Unlock can be seen.
        password_->Mode = PasswordWindowMode::SetPassword;
    }
    // The reverse of SetUp: the session takes its windows with it while the application still
    // exists. From here on saver_ and password_ point at nothing valid.
    void TearDown() override {
        session_.reset();
        app_.reset();
    }
    // Calls the timer's handler directly, so no test has to wait for the real interval to pass.
    void EndGracePeriod() { saver_->OnGraceOver(); }
    bool Ended() const { return app_->Terminated(); }

    std::unique_ptr<Application> app_;
    std::unique_ptr<Session> session_;
    // Borrowed from session_, which owns both windows; neither pointer may be deleted here.
    SaverWindow* saver_ = nullptr;
    PasswordWindow* password_ = nullptr;
};

TEST_F(UserActivityTest, GracePeriodIgnoresEverythingButStillCountsMoves) {
    // Seven moves are more than the six that end the saver after the grace period, so only the
    // grace period can be holding the end back.
    for (int i = 0; i < 7; ++i) saver_->OnDisplayMouseMove();
    saver_->OnDisplayKeyPress();
    saver_->OnWindowMouseMove();
    saver_->OnWindowKeyDown('A');
    EXPECT_FALSE(Ended());
    EXPECT_EQ(session_->run.MouseMoveCount, 7);

    EndGracePeriod();
    EXPECT_FALSE(saver_->GraceTimer().Enabled()) << "the grace timer fires once";
    saver_->OnDisplayMouseMove();  // the moves before count: this one ends it
    EXPECT_TRUE(Ended());
}

// One kind of user activity: send delivers it straight to the window's handlers, and ends tells
// whether it must finish the run.
struct ActivityCase {
    const char* event;
    std::function<void(SaverWindow&)> send;
    bool ends;
};

class QualifyingEventTest : public UserActivityTest,
                            public ::testing::WithParamInterface<ActivityCase> {};

// No password is enabled in these cases, so activity that counts ends the run directly and the
// password window stays hidden.
TEST_P(QualifyingEventTest, AfterTheGracePeriodEndsTheSaver) {
    const ActivityCase& c = GetParam();
    EndGracePeriod();
    c.send(*saver_);
    EXPECT_EQ(Ended(), c.ends);
    EXPECT_EQ(saver_->Frames().Enabled(), !c.ends) << "frames stop when the saver ends";
    EXPECT_FALSE(password_->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    UserActivity, QualifyingEventTest,
    ::testing::Values(ActivityCase{.event = "FifthMove",
                                   .send =
                                       [](SaverWindow& saver) {
                                           // Five moves over the drawing area are still taken as
                                           // accidental; the next case adds the one that tips the
                                           // count.
                                           for (int i = 0; i < 5; ++i) saver.OnDisplayMouseMove();
                                       },
                                   .ends = false},
                      ActivityCase{.event = "SixthMove",
                                   .send =
                                       [](SaverWindow& saver) {
                                           // The count goes from 0 to 6 and the sixth move ends
                                           // the run. A move over the window itself, tested below,
                                           // needs no such count.
                                           for (int i = 0; i < 6; ++i) saver.OnDisplayMouseMove();
                                       },
                                   .ends = true},
                      ActivityCase{.event = "TypedCharacter",
                                   .send = [](SaverWindow& saver) { saver.OnDisplayKeyPress(); },
                                   .ends = true},
                      ActivityCase{.event = "MoveOverTheWindow",
                                   .send = [](SaverWindow& saver) { saver.OnWindowMouseMove(); },
                                   .ends = true},
                      ActivityCase{
                          .event = "KeyDownOnTheWindow",
                          .send = [](SaverWindow& saver) { saver.OnWindowKeyDown(Qt::Key_Shift); },
                          .ends = true},
                      ActivityCase{.event = "CharacterOnTheWindow",
                                   .send = [](SaverWindow& saver) { saver.OnWindowKeyPress("x"); },
                                   .ends = true}),
    [](const auto& info) { return std::string(info.param.event); });

TEST_F(UserActivityTest, WithAPasswordActivityOpensOnePasswordWindowInsteadOfEnding) {
    session_->settings.PasswordEnabled = true;
    EndGracePeriod();
    saver_->OnDisplayKeyPress();
    EXPECT_FALSE(Ended());
    EXPECT_TRUE(password_->isVisible());
    EXPECT_EQ(password_->Mode, PasswordWindowMode::Unlock)
        << "the window unlocks rather than sets a password";
    EXPECT_EQ(password_->passwordEdit->echoMode(), QLineEdit::Password);

    // While the window shows, activity changes nothing.
    password_->Mode = PasswordWindowMode::SetPassword;
    // Mode serves as a marker here: opening the window again would set it back to Unlock, as the
    // first key press did.
    saver_->OnWindowMouseMove();
    saver_->OnDisplayKeyPress();
    EXPECT_EQ(password_->Mode, PasswordWindowMode::SetPassword);
    EXPECT_FALSE(Ended());
}

TEST_F(UserActivityTest, ExitSaverDeletesTheSongFileAndToleratesItsAbsence) {
    const std::string song = testing::TempDir() + "nirra-song.wav";
    // An empty file will do, since only its existence is checked.
    std::FILE* file = std::fopen(song.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    session_->run.Selection.WorkingFolder = testing::TempDir();  // where the run extracts its songs
    session_->run.Selection.CurrentSongFile = song;
    // Called directly, with the grace period still running: that period holds back activity, not
    // the exit itself.
    saver_->Activity.ExitSaver();
    EXPECT_FALSE(std::filesystem::exists(song));
    EXPECT_TRUE(Ended());

    saver_->Activity.ExitSaver();  // the file is gone already: nothing to report
    EXPECT_TRUE(Ended());
}

// Calls the actions as the password window would, without typing a password, so this covers the
// wiring and not the check of the password.
TEST_F(UserActivityTest, ThePasswordWindowReachesTheSaverOnlyThroughItsActions) {
    session_->settings.PasswordEnabled = true;
    EndGracePeriod();
    saver_->OnDisplayKeyPress();
    ASSERT_TRUE(password_->isVisible());

    // Cancel: the window hides and a new grace period ignores activity.
    password_->hide();
    password_->Actions.StartGracePeriod();
    EXPECT_TRUE(saver_->GraceTimer().Enabled());
    // With the password still enabled, this key press would open the window again if the new grace
    // period had not begun.
    saver_->OnDisplayKeyPress();
    EXPECT_FALSE(password_->isVisible());

    // The right password: the saver ends and its frames stop.
    password_->Actions.ExitSaver();
    // The second grace period was never ended, so this also shows that a correct password does not
    // have to wait for it.
    EXPECT_TRUE(Ended());
    EXPECT_FALSE(saver_->Frames().Enabled());
}

}  // namespace

// No application is created here because SetUp builds one for each test. The platform must
// therefore be set before the tests run, as Qt reads it when the application is constructed. These
// parameters hide the argc and argv at file scope, which the fixture uses.
int main(int argc, char** argv) {
    // ctest sets the offscreen platform; the build's test listing does not.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
