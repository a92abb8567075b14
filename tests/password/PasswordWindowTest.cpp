// The password window, driven with real keys and clicks: what OK does with
// the unlock decision (whose edge cases PasswordWindowModeTest tables), the
// check off the GUI thread and the Returns that must not start another,
// the lock holder's verdicts, Cancel, Esc and the close box in the unlock
// mode, and the set-password mode with a save that fails.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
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
const std::string kSesame = "PBKDF2-SHA256:1000:00112233445566778899aabbccddeeff:"
                            "c14f0fea8225b4eefc4bb74d926fdd2e339aa60b74c96ff6d597495bb69a535f";

// A check that answers as CheckPassword does, but only once the test lets
// it, so keys can be pressed while one runs. It counts the checks and notes
// whether one ran on the GUI thread.
struct HeldCheck {
    std::mutex mutex;
    std::condition_variable released;
    bool open = false;
    std::atomic<int> count{0};
    std::atomic<bool> ranOnGuiThread{false};
    const std::thread::id gui = std::this_thread::get_id();

    void Release() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        released.notify_all();
    }
};

BackgroundPasswordCheck::Check Holding(std::shared_ptr<HeldCheck> held) {
    return [held](const std::string& typed, const std::string& stored) {
        ++held->count;
        if (std::this_thread::get_id() == held->gui) held->ranOnGuiThread = true;
        std::unique_lock<std::mutex> lock(held->mutex);
        // Bounded, so a check wrongly run on the GUI thread fails the test
        // instead of hanging it.
        held->released.wait_for(lock, std::chrono::seconds(5), [&] { return held->open; });
        return CheckPassword(typed, stored);
    };
}

// A fresh application for each test, and a password window made as one of
// the two modes makes it: in the saver after the saver window (here a plain
// form), which is the main window; alone with "/A". The actions record what
// the window asked of the rest of the program.
class PasswordWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        app_ = std::make_unique<Application>(argc, argv);
        previousBox_ = SetMessageBoxHook([this](const std::string&, const std::string& text,
                                                MessageIcon) { boxes_.push_back(text); });
    }
    void TearDown() override {
        SetMessageBoxHook(previousBox_);
        if (held_) held_->Release();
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
            .ExitSaver = [this] { ++exits_; },
            .SaveSettings =
                [this] {
                    if (saveFails_) throw std::runtime_error("Failed to set data for 'Password'");
                    saved_.push_back(settings_);
                },
            .StartGracePeriod = [this] { ++graceArmed_; },
            .AskHolder = nullptr,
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
    // The window's checks from now on wait for held_->Release().
    void HoldChecks() {
        held_ = std::make_shared<HeldCheck>();
        form_->SetPasswordCheck(Holding(held_));
    }
    void PressReturn() { QTest::keyClick(form_->passwordEdit, Qt::Key_Return); }
    // The verdict on the text last sent comes through the event loop.
    void AwaitVerdict() {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !form_->Checking(); }, 5000));
    }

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
    std::shared_ptr<HeldCheck> held_;
};

TEST_F(PasswordWindowTest, EveryTextFitsItsFixedBoxAndTabGoesCancelOkEdit) {
    Build(true);
    EXPECT_EQ(form_->size(), QSize(257, 89));
    EXPECT_FALSE(form_->isVisible());
    // Another family (a missing font package) would be wider and cut the label.
    EXPECT_EQ(QFontInfo(form_->promptLabel->font()).family(), "Liberation Sans");
    for (const char* text :
         {"Please enter a password to unlock this workstation:", "Please Enter a Password :"}) {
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

void PrintTo(const Press& p, std::ostream* out) {
    *out << p.name;
}

const Press kCancel{"Cancel",
                    [](PasswordWindow& f) { QTest::mouseClick(f.cancelButton, Qt::LeftButton); }};
const Press kEsc{"Esc", [](PasswordWindow& f) { QTest::keyClick(f.passwordEdit, Qt::Key_Escape); }};
const Press kCloseBox{"CloseBox", [](PasswordWindow& f) { f.close(); }};
const Press kAltF4{"AltF4", [](PasswordWindow& f) {
                       QTest::keyClick(f.passwordEdit, Qt::Key_F4, Qt::AltModifier);
                   }};

struct UnlockCase {
    const char* name;
    std::string stored;
    std::string typed;
    bool unlocks;
};

void PrintTo(const UnlockCase& c, std::ostream* out) {
    *out << c.name;
}

class PasswordUnlock : public PasswordWindowTest,
                       public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(PasswordUnlock, OkUnlocksOnlyWithTheStoredPassword) {
    const UnlockCase& c = GetParam();
    stored_ = c.stored;
    ShowForUnlock();
    Type(c.typed);
    PressReturn();
    AwaitVerdict();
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
    ::testing::Values(
        UnlockCase{.name = "NeverSetEmptyText", .stored = "", .typed = "", .unlocks = true},
        UnlockCase{.name = "HashedItsPassword",
                   .stored = kSesame,
                   .typed = "Open Sesame",
                   .unlocks = true},
        UnlockCase{.name = "HashedOtherCase",
                   .stored = kSesame,
                   .typed = "open sesame",
                   .unlocks = false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PasswordWindowTest, AFloodOfReturnsAndOksWhileACheckRunsStartsNoOtherCheck) {
    stored_ = kSesame;
    ShowForUnlock();
    HoldChecks();
    Type("open sesame");
    PressReturn();
    ASSERT_TRUE(form_->Checking());
    ASSERT_TRUE(QTest::qWaitFor([&] { return held_->count == 1; }, 2000));
    for (int i = 0; i < 50; ++i) {
        PressReturn();
        QTest::mouseClick(form_->okButton, Qt::LeftButton);
        QCoreApplication::processEvents();  // the GUI thread is free meanwhile
    }
    EXPECT_EQ(Text(), "open sesame") << "the text stays until its verdict";

    held_->Release();
    AwaitVerdict();
    EXPECT_EQ(held_->count, 1) << "no Return was queued for later";
    EXPECT_FALSE(held_->ranOnGuiThread);
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(exits_, 0);
}

TEST_F(PasswordWindowTest, AnEditEmptiedByAWrongVerdictIsNotCheckedAgainUntilTyped) {
    stored_ = kSesame;
    ShowForUnlock();
    HoldChecks();
    held_->Release();
    Type("open sesame");
    PressReturn();
    AwaitVerdict();
    ASSERT_EQ(Text(), "");
    for (int i = 0; i < 3; ++i) PressReturn();
    QTest::mouseClick(form_->okButton, Qt::LeftButton);
    EXPECT_FALSE(form_->Checking());
    EXPECT_EQ(held_->count, 1);

    Type("Open Sesame");
    PressReturn();
    AwaitVerdict();
    EXPECT_EQ(held_->count, 2);
    EXPECT_EQ(exits_, 1);
    EXPECT_FALSE(form_->isVisible());
}

// Where a held Return's repeats arrive: the edit, or a button with the focus
// (which a plain Return would click).
struct RepeatCase {
    const char* name;
    std::function<QWidget*(PasswordWindow&)> target;
};

void PrintTo(const RepeatCase& c, std::ostream* out) {
    *out << c.name;
}

class RepeatedReturn : public PasswordWindowTest,
                       public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatedReturn, AnAutoRepeatedReturnStartsNothing) {
    stored_ = kSesame;
    ShowForUnlock();
    HoldChecks();
    held_->Release();
    Type("Open Sesame");
    QWidget* target = GetParam().target(*form_);
    target->setFocus();
    for (int i = 0; i < 3; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", true);
        QApplication::sendEvent(target, &repeat);
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(form_->Checking());
    EXPECT_TRUE(form_->isVisible());
    EXPECT_EQ(graceArmed_, 0);

    PressReturn();  // the press itself still counts
    AwaitVerdict();
    EXPECT_EQ(held_->count, 1);
    EXPECT_EQ(exits_, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, RepeatedReturn,
    ::testing::Values(
        RepeatCase{.name = "Edit",
                   .target = [](PasswordWindow& f) -> QWidget* { return f.passwordEdit; }},
        RepeatCase{.name = "OkButton",
                   .target = [](PasswordWindow& f) -> QWidget* { return f.okButton; }},
        RepeatCase{.name = "CancelButton",
                   .target = [](PasswordWindow& f) -> QWidget* { return f.cancelButton; }}),
    [](const auto& info) { return std::string(info.param.name); });

// A lock holder that records what it was asked and answers when the test
// says so.
struct FakeHolder {
    std::vector<std::string> asked;
    std::function<void(HolderVerdict)> answer;

    void WireInto(PasswordWindow& window) {
        window.Actions.AskHolder = [this](const std::string& typed,
                                          std::function<void(HolderVerdict)> later) {
            asked.push_back(typed);
            answer = std::move(later);
        };
    }
};

struct HolderCase {
    const char* name;
    std::string typed;
    HolderVerdict verdict;
    int ownChecks;  // checks the window ran itself
    bool unlocks;
};

void PrintTo(const HolderCase& c, std::ostream* out) {
    *out << c.name;
}

class HolderVerdicts : public PasswordWindowTest,
                       public ::testing::WithParamInterface<HolderCase> {};

TEST_P(HolderVerdicts, TheHolderDecidesUnlessItEndedFirst) {
    const HolderCase& c = GetParam();
    stored_ = kSesame;
    ShowForUnlock();
    HoldChecks();
    held_->Release();
    FakeHolder holder;
    holder.WireInto(*form_);
    Type(c.typed);
    for (int i = 0; i < 10; ++i) PressReturn();
    ASSERT_EQ(holder.asked, std::vector<std::string>{c.typed}) << "one question at a time";
    EXPECT_TRUE(form_->Checking());

    holder.answer(c.verdict);
    AwaitVerdict();
    EXPECT_EQ(held_->count, c.ownChecks);
    EXPECT_EQ(exits_, c.unlocks ? 1 : 0);
    EXPECT_EQ(form_->isVisible(), !c.unlocks);
    if (!c.unlocks) {
        EXPECT_EQ(Text(), "");
    }

    holder.answer(HolderVerdict::Right);  // an answer given twice counts once
    QCoreApplication::processEvents();
    EXPECT_EQ(exits_, c.unlocks ? 1 : 0);
}

// The holder's verdict stands even against the saver's own record.
INSTANTIATE_TEST_SUITE_P(Verdicts, HolderVerdicts,
                         ::testing::Values(HolderCase{.name = "Right",
                                                      .typed = "the holder's own",
                                                      .verdict = HolderVerdict::Right,
                                                      .ownChecks = 0,
                                                      .unlocks = true},
                                           HolderCase{.name = "Wrong",
                                                      .typed = "Open Sesame",
                                                      .verdict = HolderVerdict::Wrong,
                                                      .ownChecks = 0,
                                                      .unlocks = false},
                                           HolderCase{.name = "NoHolderRightText",
                                                      .typed = "Open Sesame",
                                                      .verdict = HolderVerdict::NoHolder,
                                                      .ownChecks = 1,
                                                      .unlocks = true},
                                           HolderCase{.name = "NoHolderWrongText",
                                                      .typed = "open sesame",
                                                      .verdict = HolderVerdict::NoHolder,
                                                      .ownChecks = 1,
                                                      .unlocks = false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PasswordWindowTest, AVerdictThatOutlivesTheWindowTouchesNothing) {
    stored_ = kSesame;
    ShowForUnlock();
    FakeHolder holder;
    holder.WireInto(*form_);
    Type("Open Sesame");
    PressReturn();
    form_.reset();
    holder.answer(HolderVerdict::Right);
    EXPECT_EQ(exits_, 0);

    // The real check, 600000 iterations, still running as its window goes.
    stored_ = HashPassword("Open Sesame");
    ShowForUnlock();
    Type("Open Sesame");
    PressReturn();
    ASSERT_TRUE(form_->Checking());
    form_.reset();
    QTest::qWait(300);
    EXPECT_EQ(exits_, 0);
}

struct HideCase {
    Press action;
    int graceArmed;  // how often a grace period started
};

void PrintTo(const HideCase& c, std::ostream* out) {
    *out << c.action.name;
}

class PasswordUnlockHides : public PasswordWindowTest,
                            public ::testing::WithParamInterface<HideCase> {};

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

INSTANTIATE_TEST_SUITE_P(Actions, PasswordUnlockHides,
                         ::testing::Values(HideCase{.action = kCancel, .graceArmed = 1},
                                           HideCase{.action = kEsc, .graceArmed = 1},
                                           HideCase{.action = kCloseBox, .graceArmed = 0},
                                           HideCase{.action = kAltF4, .graceArmed = 0}),
                         [](const auto& info) { return std::string(info.param.action.name); });

struct NewPasswordCase {
    const char* name;
    std::string text;
};

void PrintTo(const NewPasswordCase& c, std::ostream* out) {
    *out << c.name;
}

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
                         ::testing::Values(NewPasswordCase{.name = "AText", .text = "The Nirra"},
                                           NewPasswordCase{.name = "EmptyText", .text = ""}),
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

INSTANTIATE_TEST_SUITE_P(Actions, NewPasswordEnds, ::testing::Values(kCancel, kEsc, kCloseBox),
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
