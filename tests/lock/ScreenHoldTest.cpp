// Holding the screen, as far as it goes without an X server: the held
// window refuses to close until the program itself ends, and the keyboard
// follows the newest of the program's visible windows.
#include <gtest/gtest.h>

#include <QTest>

#include <memory>

#include "lock/ScreenHold.h"
#include "ui/Application.h"
#include "ui/Form.h"

namespace {

int argc = 1;
char name[] = "screen_hold_tests";
char* argv[] = {name, nullptr};

class ScreenHoldTest : public ::testing::Test {
protected:
    void SetUp() override {
        app_ = std::make_unique<Application>(argc, argv);
        saver_ = std::make_unique<Form>();
    }
    void TearDown() override {
        hold_.reset();
        saver_.reset();
        app_.reset();
    }
    std::unique_ptr<Application> app_;
    std::unique_ptr<Form> saver_;  // the main window, as the saver window is
    std::unique_ptr<ScreenHold> hold_;
};

TEST_F(ScreenHoldTest, WithoutAHoldTheCloseEndsTheProgram) {
    saver_->show();
    EXPECT_TRUE(saver_->close()) << "without a hold the close ends the program";
    EXPECT_TRUE(app_->Terminated());
}

TEST_F(ScreenHoldTest, TheHeldWindowClosesOnlyOnceTheProgramEnds) {
    saver_->show();
    hold_ = std::make_unique<ScreenHold>(saver_.get());
    EXPECT_FALSE(saver_->close());
    EXPECT_TRUE(saver_->isVisible());
    EXPECT_FALSE(app_->Terminated());

    app_->Terminate();  // the program's own end closes everything
    EXPECT_TRUE(saver_->close());
}

TEST_F(ScreenHoldTest, TheKeyboardFollowsTheNewestVisibleWindow) {
    hold_ = std::make_unique<ScreenHold>(saver_.get());
    saver_->show();
    Form dialog;
    Form box;
    EXPECT_EQ(hold_->KeyboardWindow(), saver_.get());
    dialog.show();
    EXPECT_EQ(hold_->KeyboardWindow(), &dialog);
    box.show();
    EXPECT_EQ(hold_->KeyboardWindow(), &box);
    box.hide();
    EXPECT_EQ(hold_->KeyboardWindow(), &dialog) << "back to the window before the box";
    dialog.hide();
    EXPECT_EQ(hold_->KeyboardWindow(), saver_.get());
    {
        Form gone;
        gone.show();
    }
    EXPECT_EQ(hold_->KeyboardWindow(), saver_.get()) << "a deleted window is forgotten";
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
