// The saver's reaction to the user: the grace period, the mouse filter, the
// password window and the end of the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/Wiring.h"
#include "display/FrameTimer.h"
#include "password/TForm5.h"
#include "saver/SaverRun.h"
#include "saver/TForm1.h"
#include "settings/Settings.h"
#include "ui/Application.h"
#include "ui/Timer.h"

namespace {

int argc = 1;
char name[] = "user_activity_tests";
char* argv[] = {name, nullptr};

// A fresh application, saver run and saver window for each test, wired as
// the saver run wires them, in the state the start-up leaves: frames on,
// grace period running, no moves counted.
class UserActivityTest : public ::testing::Test {
protected:
    void SetUp() override {
        app_ = std::make_unique<Application>(argc, argv);
        config = Settings();
        FreshRun();
        Form1 = new TForm1;
        Form5 = new TForm5;
        Form1->Activity = SaverActivityActions();
        Form5->Actions = PasswordActions();
        Form1->DXTimer1->SetEnabled(true);
        Form1->MouseExitTimer->SetEnabled(true);
        Form5->ChangePasswordMode = PasswordWindowMode::SetPassword;
    }
    void TearDown() override {
        delete Form1;
        delete Form5;
        Form1 = nullptr;
        Form5 = nullptr;
        app_.reset();
    }
    void EndGracePeriod() { Form1->MouseExitTimerTimer(); }
    bool Ended() const { return app_->Terminated(); }

    std::unique_ptr<Application> app_;
};

TEST_F(UserActivityTest, GracePeriodIgnoresEverythingButStillCountsMoves) {
    for (int i = 0; i < 7; ++i) Form1->DXDraw1MouseMove();
    Form1->DXDraw1KeyPress();
    Form1->FormMouseMove();
    Form1->FormKeyDown('A');
    EXPECT_FALSE(Ended());
    EXPECT_EQ(CurrentRun().MouseMoveCount, 7);

    EndGracePeriod();
    EXPECT_FALSE(Form1->MouseExitTimer->Enabled()) << "the grace timer fires once";
    Form1->DXDraw1MouseMove();  // the moves before count: this one ends it
    EXPECT_TRUE(Ended());
}

struct ActivityCase {
    const char* event;
    std::function<void()> send;
    bool ends;
};

class QualifyingEventTest : public UserActivityTest, public ::testing::WithParamInterface<ActivityCase> {};

TEST_P(QualifyingEventTest, AfterTheGracePeriodEndsTheSaver) {
    const ActivityCase& c = GetParam();
    EndGracePeriod();
    c.send();
    EXPECT_EQ(Ended(), c.ends);
    EXPECT_EQ(Form1->DXTimer1->Enabled(), !c.ends) << "frames stop when the saver ends";
    EXPECT_FALSE(Form5->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    UserActivity, QualifyingEventTest,
    ::testing::Values(
        ActivityCase{"FifthMove", [] { for (int i = 0; i < 5; ++i) Form1->DXDraw1MouseMove(); }, false},
        ActivityCase{"SixthMove", [] { for (int i = 0; i < 6; ++i) Form1->DXDraw1MouseMove(); }, true},
        ActivityCase{"TypedCharacter", [] { Form1->DXDraw1KeyPress(); }, true},
        ActivityCase{"MoveOverTheWindow", [] { Form1->FormMouseMove(); }, true},
        ActivityCase{"KeyDownOnTheWindow", [] { Form1->FormKeyDown(Qt::Key_Shift); }, true},
        ActivityCase{"CharacterOnTheWindow", [] { Form1->FormKeyPress("x"); }, true}),
    [](const auto& info) { return std::string(info.param.event); });

TEST_F(UserActivityTest, WithAPasswordActivityOpensOnePasswordWindowInsteadOfEnding) {
    config.PasswordEnabled = true;
    EndGracePeriod();
    Form1->DXDraw1KeyPress();
    EXPECT_FALSE(Ended());
    EXPECT_TRUE(Form5->isVisible());
    EXPECT_EQ(Form5->ChangePasswordMode, PasswordWindowMode::Unlock)
        << "the window unlocks rather than sets a password";
    EXPECT_EQ(Form5->password->echoMode(), QLineEdit::Password);

    // While the window shows, activity changes nothing.
    Form5->ChangePasswordMode = PasswordWindowMode::SetPassword;
    Form1->FormMouseMove();
    Form1->DXDraw1KeyPress();
    EXPECT_EQ(Form5->ChangePasswordMode, PasswordWindowMode::SetPassword);
    EXPECT_FALSE(Ended());
}

TEST_F(UserActivityTest, ExitSaverDeletesTheSongFileAndToleratesItsAbsence) {
    const std::string song = testing::TempDir() + "nirra-song.wav";
    std::FILE* file = std::fopen(song.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    CurrentRun().Selection.CurrentSongFile = song;
    Form1->Activity.ExitSaver();
    EXPECT_FALSE(std::filesystem::exists(song));
    EXPECT_TRUE(Ended());

    Form1->Activity.ExitSaver();  // the file is gone already: nothing to report
    EXPECT_TRUE(Ended());
}

TEST_F(UserActivityTest, ThePasswordWindowReachesTheSaverOnlyThroughItsActions) {
    config.PasswordEnabled = true;
    EndGracePeriod();
    Form1->DXDraw1KeyPress();
    ASSERT_TRUE(Form5->isVisible());

    // Cancel: the window hides and a new grace period ignores activity.
    Form5->hide();
    Form5->Actions.StartGracePeriod();
    EXPECT_TRUE(Form1->MouseExitTimer->Enabled());
    Form1->DXDraw1KeyPress();
    EXPECT_FALSE(Form5->isVisible());

    // The right password: the saver ends and its frames stop.
    Form5->Actions.ExitSaver();
    EXPECT_TRUE(Ended());
    EXPECT_FALSE(Form1->DXTimer1->Enabled());
}

}  // namespace

int main(int argc, char** argv) {
    // ctest sets the offscreen platform; the build's test listing does not.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
