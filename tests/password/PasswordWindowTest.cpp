// The password window, driven with real keys and clicks: what OK does with
// the unlock decision (whose edge cases PasswordWindowModeTest tables),
// Cancel, Esc and the close box in the unlock mode, and the set-password
// mode with a save that fails.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "password/PasswordWindow.h"
#include "passwordhash/PasswordHash.h"
#include "settings/Settings.h"
#include "ui/Application.h"
#include "ui/MessageBox.h"

namespace {

int argc = 1;
char name[] = "password_window_tests";
char* argv[] = {name, nullptr};

// The stored form of "Open Sesame" with the salt 00 11 .. ff and 1000
// iterations, worked out by Python's hashlib.pbkdf2_hmac.
const std::string kSesame =
    "PBKDF2-SHA256:1000:00112233445566778899aabbccddeeff:"
    "c14f0fea8225b4eefc4bb74d926fdd2e339aa60b74c96ff6d597495bb69a535f";

// A fresh application for each test, and a password window made as one of
// the two modes makes it: in the saver after the saver window (here a plain
// form), which is the main window; alone with "/A". The actions record what
// the window asked of the rest of the program.
class PasswordWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        app_ = std::make_unique<Application>(argc, argv);
        previousBox_ = SetMessageBoxHook(
            [this](const std::string&, const std::string& text, MessageIcon) { boxes_.push_back(text); });
    }
    void TearDown() override {
        SetMessageBoxHook(previousBox_);
        form_.reset();
        saver_.reset();
        app_.reset();
    }
    void Build(bool inSaver) {
        exits_ = graceArmed_ = 0;
        saved_.clear();
        boxes_.clear();
        settings_ = Settings();
        settings_.Password = stored_;
        if (inSaver) saver_ = std::make_unique<Form>();
        form_ = std::make_unique<PasswordWindow>(settings_);
        form_->SetOwnerWindow(saver_.get());
        form_->Actions = {
            [this] { ++exits_; },
            [this] {
                if (saveFails_) throw std::runtime_error("Failed to set data for 'Password'");
                saved_.push_back(settings_);
            },
            [this] { ++graceArmed_; },
        };
    }
    // Shows the window as the saver does, in the unlock mode.
    void ShowForUnlock() {
        Build(true);
        form_->PrepareToUnlock();
        form_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    }
    void ShowForNewPassword() {
        Build(false);
        form_->Mode = PasswordWindowMode::SetPassword;
        form_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    }
    void Type(const std::string& text) {
        QTest::keyClicks(form_->passwordEdit, QString::fromStdString(text));
    }
    std::string Text() const { return form_->passwordEdit->text().toStdString(); }

    std::unique_ptr<Application> app_;
    std::unique_ptr<Form> saver_;
    Settings settings_;  // the record the window checks and sets
    std::unique_ptr<PasswordWindow> form_;
    std::string stored_;
    bool saveFails_ = false;
    int exits_ = 0;
    int graceArmed_ = 0;
    std::vector<Settings> saved_;  // the record at each save
    std::vector<std::string> boxes_;
    MessageBoxFunction previousBox_;
};

TEST_F(PasswordWindowTest, EveryTextFitsItsFixedBoxAndTabGoesCancelOkEdit) {
    Build(true);
    EXPECT_EQ(form_->size(), QSize(257, 89));
    EXPECT_FALSE(form_->isVisible());
    // Another family (a missing font package) would be wider and cut the label.
    EXPECT_EQ(QFontInfo(form_->promptLabel->font()).family(), "Liberation Sans");
    for (const char* text : {"Please enter a password to unlock this workstation:",
                             "Please Enter a Password :"}) {
        SCOPED_TRACE(text);
        form_->promptLabel->setText(text);
        EXPECT_LE(QFontMetrics(form_->promptLabel->font()).horizontalAdvance(text),
                  form_->promptLabel->width());
    }
    for (QPushButton* button : {form_->cancelButton, form_->okButton}) {
        EXPECT_LT(QFontMetrics(button->font()).horizontalAdvance(button->text()),
                  button->width() - 8);
    }

    form_.reset();
    saver_.reset();
    ShowForUnlock();
    EXPECT_TRUE(form_->passwordEdit->hasFocus());
    const std::vector<QWidget*> order = {form_->cancelButton, form_->okButton, form_->passwordEdit};
    for (QWidget* expected : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected) << expected->metaObject()->className();
    }
}

// What a user does to the window, by name, for the tables below.
struct Press {
    const char* name;
    std::function<void(PasswordWindow&)> press;
};

void PrintTo(const Press& p, std::ostream* out) { *out << p.name; }

const Press kCancel{"Cancel", [](PasswordWindow& f) { QTest::mouseClick(f.cancelButton, Qt::LeftButton); }};
const Press kEsc{"Esc", [](PasswordWindow& f) { QTest::keyClick(f.passwordEdit, Qt::Key_Escape); }};
const Press kCloseBox{"CloseBox", [](PasswordWindow& f) { f.close(); }};
const Press kAltF4{"AltF4",
                   [](PasswordWindow& f) { QTest::keyClick(f.passwordEdit, Qt::Key_F4, Qt::AltModifier); }};

struct UnlockCase {
    const char* name;
    std::string stored;
    std::string typed;
    bool unlocks;
};

void PrintTo(const UnlockCase& c, std::ostream* out) { *out << c.name; }

class PasswordUnlock : public PasswordWindowTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(PasswordUnlock, OkUnlocksOnlyWithTheStoredPassword) {
    const UnlockCase& c = GetParam();
    stored_ = c.stored;
    ShowForUnlock();
    Type(c.typed);
    QTest::keyClick(form_->passwordEdit, Qt::Key_Return);
    EXPECT_EQ(exits_, c.unlocks ? 1 : 0);
    EXPECT_EQ(form_->isVisible(), !c.unlocks);
    if (!c.unlocks) {
        EXPECT_EQ(Text(), "") << "a refused text is emptied";
    }
    EXPECT_TRUE(boxes_.empty()) << "no message for a wrong password";
    EXPECT_FALSE(app_->Terminated()) << "the window leaves the end to the saver";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PasswordUnlock,
    ::testing::Values(UnlockCase{"NeverSetEmptyText", "", "", true},
                      UnlockCase{"HashedItsPassword", kSesame, "Open Sesame", true},
                      UnlockCase{"HashedOtherCase", kSesame, "open sesame", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct HideCase {
    Press action;
    int graceArmed;  // how often a grace period started
};

void PrintTo(const HideCase& c, std::ostream* out) { *out << c.action.name; }

class PasswordUnlockHides : public PasswordWindowTest, public ::testing::WithParamInterface<HideCase> {};

TEST_P(PasswordUnlockHides, CancelEscAndTheCloseBoxHideTheWindowAndKeepTheText) {
    const HideCase& c = GetParam();
    ShowForUnlock();
    Type("half typ");
    c.action.press(*form_);
    EXPECT_FALSE(form_->isVisible());
    EXPECT_EQ(graceArmed_, c.graceArmed);
    EXPECT_EQ(exits_, 0);
    EXPECT_FALSE(app_->Terminated());
    EXPECT_EQ(Text(), "half typ");
}

INSTANTIATE_TEST_SUITE_P(
    Actions, PasswordUnlockHides,
    ::testing::Values(HideCase{kCancel, 1}, HideCase{kEsc, 1}, HideCase{kCloseBox, 0},
                      HideCase{kAltF4, 0}),
    [](const auto& info) { return std::string(info.param.action.name); });

struct NewPasswordCase {
    const char* name;
    std::string text;
};

void PrintTo(const NewPasswordCase& c, std::ostream* out) { *out << c.name; }

class NewPassword : public PasswordWindowTest,
                          public ::testing::WithParamInterface<NewPasswordCase> {};

TEST_P(NewPassword, SetPasswordModeStoresTheTextAndEnds) {
    const std::string& text = GetParam().text;
    ShowForNewPassword();
    Type(text);
    QTest::keyClick(form_->passwordEdit, Qt::Key_Enter);
    ASSERT_EQ(saved_.size(), 1u);
    EXPECT_TRUE(saved_[0].PasswordEnabled);
    EXPECT_EQ(IsHashedForm(saved_[0].Password), !text.empty()) << "never kept as plain text";
    EXPECT_TRUE(CheckPassword(text, saved_[0].Password));
    EXPECT_TRUE(app_->Terminated());
    EXPECT_EQ(exits_, 0);
}

// The empty text becomes the empty password, which is still a setting to
// save, with the requirement switched on.
INSTANTIATE_TEST_SUITE_P(Texts, NewPassword,
                         ::testing::Values(NewPasswordCase{"AText", "The Nirra"},
                                           NewPasswordCase{"EmptyText", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

class NewPasswordEnds : public PasswordWindowTest, public ::testing::WithParamInterface<Press> {};

TEST_P(NewPasswordEnds, SetPasswordModeEndsWithoutStoringOnCancelEscOrClose) {
    ShowForNewPassword();
    Type("unsaved");
    GetParam().press(*form_);
    EXPECT_TRUE(saved_.empty());
    EXPECT_TRUE(app_->Terminated());
    EXPECT_EQ(graceArmed_, 0);
}

INSTANTIATE_TEST_SUITE_P(Actions, NewPasswordEnds,
                         ::testing::Values(kCancel, kEsc, kCloseBox),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PasswordWindowTest, AFailedSaveIsReportedAndTheWindowStaysWithItsText) {
    saveFails_ = true;
    ShowForNewPassword();
    Type("kept");
    QTest::mouseClick(form_->okButton, Qt::LeftButton);
    EXPECT_EQ(boxes_, std::vector<std::string>{"Failed to set data for 'Password'"});
    EXPECT_TRUE(form_->isVisible());
    EXPECT_FALSE(app_->Terminated());
    EXPECT_EQ(Text(), "kept");

    saveFails_ = false;  // OK may be pressed again
    QTest::mouseClick(form_->okButton, Qt::LeftButton);
    ASSERT_EQ(saved_.size(), 1u);
    EXPECT_TRUE(CheckPassword("kept", saved_[0].Password));
    EXPECT_TRUE(app_->Terminated());
}

TEST_F(PasswordWindowTest, OnlyAPaintOfTheWindowMovesTheFocusToTheEdit) {
    ShowForUnlock();
    form_->cancelButton->setFocus();
    form_->cancelButton->repaint();  // a control repainting itself
    EXPECT_TRUE(form_->cancelButton->hasFocus());
    form_->repaint();
    EXPECT_TRUE(form_->passwordEdit->hasFocus());
}

TEST_F(PasswordWindowTest, TheWindowTakesTheActivationBackButLeavesItToABox) {
    ShowForUnlock();
    saver_->show();
    saver_->activateWindow();  // a click on the saver behind it
    EXPECT_TRUE(QTest::qWaitFor([&] { return form_->isActiveWindow(); }, 2000));
    EXPECT_TRUE(form_->passwordEdit->hasFocus());

    Form box;  // an error box of the program, modal while it shows
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    box.activateWindow();
    QTest::qWait(100);
    EXPECT_TRUE(box.isActiveWindow()) << "the window must not fight an open box";
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
