// The Control Panel driven as a user would: real clicks and keys on the
// window, with a private registry, and the boxes, the open dialog and the
// shell replaced so that nothing blocks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QPushButton>
#include <QApplication>
#include <QTest>

#include <cctype>
#include <cstdlib>
#include <string>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "controlpanel/ControlPanel.h"
#include "registry/Registry.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "tests/common/BusyStore.h"
#include "tests/common/PrivateHome.h"
#include "ui/Application.h"
#include "ui/MessageBox.h"
#include "ui/OpenPictureDialog.h"
#include "ui/ShellOpen.h"

namespace {

namespace fs = std::filesystem;

// The pictures key lies beneath the program's key, and the desktop key is apart from both; a test
// that looks at one of them says nothing about the other two.
const char* const kProgramKey = "\\Software\\Tavrin Software\\Nirra Screen Saver";
const char* const kPicturesKey = "\\Software\\Tavrin Software\\Nirra Screen Saver\\Custom Pictures";
const char* const kDesktopKey = "\\Control Panel\\Desktop";

using Values = std::vector<std::pair<const char*, int32_t>>;

// What "&Default" is expected to store. Speeds are in the store's own units: a RotateSpeed of 100
// shows in the window as "1.00".
const Values kDefaults = {
    {"Music", 1},         {"ScreenMode", 0},        {"PicChangeSpeed", 5000},
    {"RotateSpeed", 100}, {"BackGroundEnabled", 1}, {"BackGroundSpeed", 50000},
    {"Separation", 1},    {"PasswordEnabled", 0}};

// Gives each test a private store, a record, one window and recorders for the boxes. A test first
// stores values, then calls Open(), acts through the click helpers, and last compares the window,
// `settings` and the store.
class ControlPanelTest : public ::testing::Test {
protected:
    // The hooks capture `this`, so they may stay installed just as long as this fixture lives; the
    // previous ones are kept for TearDown() to put back.
    void SetUp() override {
        errors.clear();
        asked.clear();
        opened.clear();
        answerOk = true;
        chosenFile.reset();
        // Keeps the text alone, without caption or icon, so `errors` can be compared with plain
        // messages.
        oldBox_ = SetMessageBoxHook([this](const std::string&, const std::string& text,
                                           MessageIcon) { errors.push_back(text); });
        oldAsk_ = SetOkCancelHook([this](const std::string& caption, const std::string& text) {
            // Caption and text are joined, so a box captioned "Warning" is recorded as "Warning:
            // Some older video cards ...".
            asked.push_back(caption + ": " + text);
            return answerOk;
        });
        // `chosenFile` is read at each call and not used up: a test may change it after Open(),
        // and two clicks on "Add" get the same path twice. An empty optional stands for a
        // cancelled dialog.
        oldOpen_ = SetOpenPictureHook([this] { return chosenFile; });
        oldShell_ =
            SetShellOpenHook([this](const std::string& address) { opened.push_back(address); });
    }
    void TearDown() override {
        // The window goes first, while the hooks are still in place, so that a box raised during
        // its destruction is recorded instead of blocking. It also has to be gone before the check
        // for leftover windows below.
        form.reset();
        SetMessageBoxHook(oldBox_);
        SetOkCancelHook(oldAsk_);
        SetOpenPictureHook(oldOpen_);
        SetShellOpenHook(oldShell_);
        // A window left over here could take the activation that the next test waits for. Windows
        // that a test makes itself must therefore be gone when its body ends.
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    }

    // Writes just the named integers and leaves other values of the key as they are, so a setting
    // a test does not name is absent from its fresh store. The helper returns void because ASSERT
    // macros need that; a failure leaves the helper, not the calling test.
    void Store(const Values& values, const char* key = kProgramKey) {
        Registry registry;
        ASSERT_TRUE(registry.OpenKey(key, true));
        for (const auto& [name, value] : values) registry.WriteInteger(name, value);
    }
    void StorePictures(const std::vector<std::string>& paths) {
        Registry registry;
        ASSERT_TRUE(registry.OpenKey(kPicturesKey, true));
        // The values are named "0", "1", "2" and so on in list order, the naming that
        // StoredPictures() reads back.
        for (size_t i = 0; i < paths.size(); ++i) registry.WriteString(std::to_string(i), paths[i]);
    }
    std::optional<int32_t> Stored(const char* name) {
        Registry registry;
        // A missing key and a missing value both give an empty optional, so an expected 0 does not
        // match a setting that was not written.
        if (!registry.OpenKey(kProgramKey, false) || !registry.ValueExists(name))
            return std::nullopt;
        return registry.ReadInteger(name);
    }
    std::vector<std::string> StoredPictures() {
        std::vector<std::string> paths;
        Registry registry;
        if (!registry.OpenKey(kPicturesKey, false)) return paths;
        // Counts up from "0" and stops at the first gap: with "0", "1" and "3" stored it returns
        // two paths. An entry left behind by a shortened list would follow on directly and so show
        // up here.
        for (int i = 0; registry.ValueExists(std::to_string(i)); ++i) {
            paths.push_back(registry.ReadString(std::to_string(i)));
        }
        return paths;
    }
    // Checks the listed names alone; a setting that must stay unchanged has to be listed as well.
    void ExpectStored(const Values& values) {
        for (const auto& [name, value] : values) {
            SCOPED_TRACE(name);
            EXPECT_EQ(Stored(name), value);
        }
    }

    // Opens the window as the settings run does and waits for its first
    // activation.
    void Open() {
        // The first activation is what loads the settings, so whatever a test stores for the
        // window must be in the registry before this call.
        form = std::make_unique<ControlPanel>(settings);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // Being active is not enough for the tests: the form itself must have handled the
        // activation, or the controls would still show their state from before the load.
        ASSERT_TRUE(form->Activated());
    }
    // A click where a user clicks a radio button or a check box: on its
    // indicator, near the left edge.
    void Click(QWidget* control) {
        // Without a position QTest clicks the middle of the widget, which can lie to the right of
        // a short text, where a radio button or check box does not react. At a height of 17 this
        // clicks (6, 8).
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(6, control->height() / 2));
    }
    void ClickButton(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Opens the screen mode list with the mouse and clicks an entry.
    void PickScreenMode(int index) {
        // Goes through the real popup rather than setting the index, so that the box reports the
        // choice as it does for a user.
        QTest::mouseClick(form->screenModeBox, Qt::LeftButton);
        QAbstractItemView* view = form->screenModeBox->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
        // The list ignores a release that comes sooner after it opened.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        // visualRect() answers in the viewport's coordinates, so the click has to go to the
        // viewport and not to the view around it.
        const QRect row = view->visualRect(view->model()->index(index, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
    }
    // The row counts from 0, must exist and must be in view, because the click goes to wherever
    // the row's rectangle lies in the viewport.
    void ClickListRow(int row) {
        const QRect place =
            form->pictureList->visualRect(form->pictureList->model()->index(row, 0));
        QTest::mouseClick(form->pictureList->viewport(), Qt::LeftButton, {}, place.center());
    }
    // Sends the key to the window itself, whichever control has the focus, so it tests the
    // window's own handling of Enter and Esc.
    void Press(Qt::Key key) { QTest::keyClick(form.get(), key); }

    // Members are built in the order written, and `dir_` below takes its value from this one. They
    // are destroyed in reverse, so the private home is still there when the window and the record
    // go.
    PrivateHome home_{"panel", {{"XDG_CONFIG_HOME"}}};
    const std::string dir_ = home_.Path();
    // The record the window under test shows and edits; it outlives the
    // window.
    Settings settings;
    std::unique_ptr<ControlPanel> form;
    std::vector<std::string> errors;
    std::vector<std::string> asked;
    std::vector<std::string> opened;
    bool answerOk = true;
    std::optional<std::string> chosenFile;

private:
    MessageBoxFunction oldBox_;
    OkCancelFunction oldAsk_;
    OpenPictureFunction oldOpen_;
    ShellOpenFunction oldShell_;
};

// --- Opening: what the stored settings look like, and what "Done" keeps ---

struct OpeningCase {
    // Becomes the test's name through RowName(), so two rows must still differ once spaces and
    // punctuation are dropped.
    const char* name;
    // Settings not listed are absent from the registry, and the load has to supply them.
    Values stored;
    bool systemPassword = false;  // the desktop's password flag is on
    // Checks the window and the record it shows.
    std::function<void(const ControlPanel&, const Settings&)> shown;
    // Lists what the row is about, not the whole record. It differs from `stored` where opening
    // the window has already changed the value.
    Values saved;  // what Enter ("Done") stores
};

// A check that one of the window's number edits shows `text`.
std::function<void(const ControlPanel&, const Settings&)> EditShows(QLineEdit* ControlPanel::*edit,
                                                                    const char* text) {
    // The edit is passed as a pointer to member because the table is built before there is a
    // window. The lambda keeps the pointer `text` and not a copy of the characters, so callers
    // pass literals.
    return [=](const ControlPanel& f, const Settings&) { EXPECT_EQ((f.*edit)->text(), text); };
}

// The two ends of a bar behave differently, and the rows hold both. A value above the maximum is
// cut in the record too: 250000 shows and saves as 100000. One below the minimum shows as 0 but is
// saved as it was, such as -5. Rotation is shown in hundredths, so 5 reads "0.05" and 105 reads
// "1.05".
const OpeningCase kOpenings[] = {
    {.name = "backgrounds force 640x480",
     .stored = {{"BackGroundEnabled", 1}, {"ScreenMode", 2}},
     .shown =
         [](const ControlPanel& f, const Settings&) {
             // Backgrounds win over the stored mode: code 2 is shown as the first entry, and Enter
             // then stores 0 in its place.
             EXPECT_TRUE(f.backgroundsBox->Checked());
             EXPECT_EQ(f.screenModeBox->currentText(), "640x480 High Colour");
         },
     .saved = {{"ScreenMode", 0}, {"BackGroundEnabled", 1}}},
    {.name = "without backgrounds the stored mode shows",
     .stored = {{"BackGroundEnabled", 0}, {"ScreenMode", 2}},
     .shown = [](const ControlPanel& f,
                 const Settings&) { EXPECT_EQ(f.screenModeBox->ItemIndex(), 2); },
     .saved = {{"ScreenMode", 2}}},
    // A code no entry has selects none and is saved back as it is.
    {.name = "screen mode 5 selects no entry",
     .stored = {{"BackGroundEnabled", 0}, {"ScreenMode", 5}},
     .shown =
         [](const ControlPanel& f, const Settings& record) {
             EXPECT_EQ(f.screenModeBox->ItemIndex(), -1);
             EXPECT_EQ(record.ScreenMode, static_cast<ScreenResolution>(5));
         },
     .saved = {{"ScreenMode", 5}}},
    {.name = "picture change speed above the bar",
     .stored = {{"PicChangeSpeed", 250000}},
     .shown =
         [](const ControlPanel& f, const Settings&) {
             EXPECT_EQ(f.pictureSpeedBar->Position(), 100000);
             EXPECT_EQ(f.pictureSpeedEdit->text(), "100000");
         },
     .saved = {{"PicChangeSpeed", 100000}}},
    {.name = "picture change speed below the bar",
     .stored = {{"PicChangeSpeed", -5}},
     .shown =
         [](const ControlPanel& f, const Settings& record) {
             EXPECT_EQ(f.pictureSpeedBar->Position(), 0);
             EXPECT_EQ(f.pictureSpeedEdit->text(), "0");
             // The record is what gets saved, so this is the reason -5 survives although bar and
             // edit show 0.
             EXPECT_EQ(record.PicChangeSpeed, -5);
         },
     .saved = {{"PicChangeSpeed", -5}}},
    {.name = "rotation above the bar",
     .stored = {{"RotateSpeed", 5000}},
     .shown = EditShows(&ControlPanel::rotateSpeedEdit, "10.00"),
     .saved = {{"RotateSpeed", 1000}}},
    {.name = "rotation below the bar",
     .stored = {{"RotateSpeed", -3}},
     .shown = EditShows(&ControlPanel::rotateSpeedEdit, "0.00"),
     .saved = {{"RotateSpeed", -3}}},
    {.name = "rotation 0",
     .stored = {{"RotateSpeed", 0}},
     .shown = EditShows(&ControlPanel::rotateSpeedEdit, "0.00"),
     .saved = {{"RotateSpeed", 0}}},
    {.name = "rotation 5",
     .stored = {{"RotateSpeed", 5}},
     .shown = EditShows(&ControlPanel::rotateSpeedEdit, "0.05"),
     .saved = {{"RotateSpeed", 5}}},
    {.name = "rotation 100",
     .stored = {{"RotateSpeed", 100}},
     .shown = EditShows(&ControlPanel::rotateSpeedEdit, "1.00"),
     .saved = {{"RotateSpeed", 100}}},
    {.name = "rotation 105",
     .stored = {{"RotateSpeed", 105}},
     .shown = EditShows(&ControlPanel::rotateSpeedEdit, "1.05"),
     .saved = {{"RotateSpeed", 105}}},
    {.name = "rotation 1000",
     .stored = {{"RotateSpeed", 1000}},
     .shown = EditShows(&ControlPanel::rotateSpeedEdit, "10.00"),
     .saved = {{"RotateSpeed", 1000}}},
    {.name = "background speed above the bar",
     .stored = {{"BackGroundSpeed", 100001}},
     .shown = EditShows(&ControlPanel::backgroundSpeedEdit, "100000"),
     .saved = {{"BackGroundSpeed", 100000}}},
    {.name = "background speed below the bar",
     .stored = {{"BackGroundSpeed", -1}},
     .shown = EditShows(&ControlPanel::backgroundSpeedEdit, "0"),
     .saved = {{"BackGroundSpeed", -1}}},
    {.name = "music 7 selects no button",
     .stored = {{"Music", 7}},
     .shown =
         [](const ControlPanel& f, const Settings& record) {
             // With a code that no button stands for, "Never" is the button left checked, yet the
             // record keeps 7. Saving must take the record's value, not the checked button's, or
             // the 7 would turn into 0.
             EXPECT_TRUE(f.musicNever->Checked());
             EXPECT_EQ(record.Music, static_cast<MusicMode>(7));
         },
     .saved = {{"Music", 7}}},
    {.name = "separation out only",
     .stored = {{"Separation", 2}},
     .shown = [](const ControlPanel& f,
                 const Settings&) { EXPECT_TRUE(f.separationOutOnly->Checked()); },
     .saved = {{"Separation", 2}}},
    {.name = "separation 9 selects no button",
     .stored = {{"Separation", 9}},
     .shown =
         [](const ControlPanel& f, const Settings& record) {
             // As with the music group: a button is checked, but the record still holds the
             // unknown code and Enter stores 9.
             EXPECT_TRUE(f.separationConstant->Checked());
             EXPECT_EQ(record.Separation, static_cast<SeparationMode>(9));
         },
     .saved = {{"Separation", 9}}},
    {.name = "the system's password flag ticks Password On",
     .stored = {{"BackGroundEnabled", 0}},
     .systemPassword = true,
     .shown =
         [](const ControlPanel& f, const Settings& record) {
             // The tick comes from the desktop's flag alone. The program's own setting stays off,
             // and showing the tick must not write it to the record, so Enter stores 0.
             EXPECT_TRUE(f.passwordBox->Checked());
             EXPECT_FALSE(record.PasswordEnabled);
         },
     .saved = {{"PasswordEnabled", 0}}},
};

// A row's name as a test's name: its words run together, each capitalised.
std::string RowName(const char* text) {
    // GoogleTest takes letters, digits and underscores in these names. "backgrounds on, 1024x768
    // and OK" becomes "BackgroundsOn1024x768AndOK": the comma and the space after it count as one
    // break.
    std::string name;
    bool capital = true;
    for (const char* c = text; *c; ++c) {
        // The character functions are undefined for negative values, which a plain char can hold
        // for text outside ASCII.
        const auto letter = static_cast<unsigned char>(*c);
        if (letter == '\'') continue;  // "system's" stays one word
        if (!std::isalnum(letter)) {
            capital = true;
            continue;
        }
        // Letters inside a word keep their case, so "OK" stays "OK". A digit at the start of a
        // word uses up the capital, which leaves the x in "800x600" small.
        name += capital ? static_cast<char>(std::toupper(letter)) : *c;
        capital = false;
    }
    return name;
}

// Makes a failing test print the row's name instead of the bytes of the struct. GoogleTest finds
// it by its argument, so it has to stand in the same namespace as the row type.
void PrintTo(const OpeningCase& row, std::ostream* out) {
    *out << row.name;
}

class OpeningTest : public ControlPanelTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(OpeningTest, ShowsTheStoredSettingsAndEnterSavesThem) {
    const OpeningCase& row = GetParam();
    Store(row.stored);
    // Must come before Open(), since the flag is looked at when the settings load.
    if (row.systemPassword) Store({{"ScreenSaveUsePassword", 1}}, kDesktopKey);
    Open();
    EXPECT_EQ(form->versionEdit->text(), NIRRA_VERSION);
    // `settings` is the very record the window edits, so a row can tell what is displayed from
    // what would be saved.
    row.shown(*form, settings);
    Press(Qt::Key_Return);
    EXPECT_FALSE(form->isVisible());
    ExpectStored(row.saved);
    // Odd codes and values out of range are accepted quietly; neither the load nor the save may
    // raise a box for them.
    EXPECT_TRUE(errors.empty());
}

// The first argument is left empty, so the test names carry no prefix before the suite's name.
INSTANTIATE_TEST_SUITE_P(, OpeningTest, ::testing::ValuesIn(kOpenings),
                         [](const auto& info) { return RowName(info.param.name); });

// --- Screen mode picks and the 1024x768 warning ---

struct PickCase {
    const char* name;
    bool backgrounds;
    int storedMode;  // the stored code
    int pick;        // the entry clicked
    bool answerOk;
    // In this table it is true for entry 2, 1024x768, whether backgrounds are on or off and
    // whatever the answer is.
    bool warned;
    // The entry selected after the pick; -1 means that none is.
    int shownIndex;
    ScreenResolution mode;
};

// With backgrounds on, each pick ends at entry 0, even one confirmed with OK, though the warning
// is still asked. With them off, OK takes the clicked entry and Cancel returns to the stored code.
const PickCase kPicks[] = {
    {.name = "backgrounds on, 800x600",
     .backgrounds = true,
     .storedMode = 0,
     .pick = 1,
     .answerOk = true,
     .warned = false,
     .shownIndex = 0,
     .mode = ScreenResolution::Size640x480},
    {.name = "backgrounds on, 1024x768 and OK",
     .backgrounds = true,
     .storedMode = 0,
     .pick = 2,
     .answerOk = true,
     .warned = true,
     .shownIndex = 0,
     .mode = ScreenResolution::Size640x480},
    {.name = "backgrounds on, 1024x768 and Cancel",
     .backgrounds = true,
     .storedMode = 0,
     .pick = 2,
     .answerOk = false,
     .warned = true,
     .shownIndex = 0,
     .mode = ScreenResolution::Size640x480},
    {.name = "backgrounds off, 1024x768 and OK",
     .backgrounds = false,
     .storedMode = 1,
     .pick = 2,
     .answerOk = true,
     .warned = true,
     .shownIndex = 2,
     .mode = ScreenResolution::Size1024x768},
    {.name = "backgrounds off, 1024x768 and Cancel",
     .backgrounds = false,
     .storedMode = 1,
     .pick = 2,
     .answerOk = false,
     .warned = true,
     .shownIndex = 1,
     .mode = ScreenResolution::Size800x600},
    // Cancel keeps a code no entry has, and the list then shows none.
    {.name = "backgrounds off, an unknown mode, 1024x768 and Cancel",
     .backgrounds = false,
     .storedMode = 5,
     .pick = 2,
     .answerOk = false,
     .warned = true,
     .shownIndex = -1,
     .mode = static_cast<ScreenResolution>(5)},
    {.name = "backgrounds off, 800x600",
     .backgrounds = false,
     .storedMode = 0,
     .pick = 1,
     .answerOk = true,
     .warned = false,
     .shownIndex = 1,
     .mode = ScreenResolution::Size800x600},
};

void PrintTo(const PickCase& row, std::ostream* out) {
    *out << row.name;
}

class ScreenModePick : public ControlPanelTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(ScreenModePick, WarnsAndSelectsAsTheRowSays) {
    // "Warning: " at the front is the box's caption, joined on by the hook; the rest is its text.
    const std::string warning =
        "Warning: Some older video cards will not support this mode. Your machine may freeze. "
        "Click OK to Continue, Cancel to use old mode";
    const PickCase& row = GetParam();
    // A bool widens to the integer 1 or 0, the form in which the flag is stored.
    Store({{"BackGroundEnabled", row.backgrounds}, {"ScreenMode", row.storedMode}});
    Open();
    // The hook reads the answer when the box is asked, so it has to be set before the pick.
    answerOk = row.answerOk;
    PickScreenMode(row.pick);
    // Comparing the whole list also proves that the box came up exactly once, or not at all.
    EXPECT_EQ(asked, row.warned ? std::vector<std::string>{warning} : std::vector<std::string>{});
    EXPECT_EQ(form->screenModeBox->ItemIndex(), row.shownIndex);
    EXPECT_EQ(settings.ScreenMode, row.mode);
}

INSTANTIATE_TEST_SUITE_P(, ScreenModePick, ::testing::ValuesIn(kPicks),
                         [](const auto& info) { return RowName(info.param.name); });

TEST_F(ControlPanelTest, TickingBackgroundsSelects640x480AndUntickingLeavesTheMode) {
    Store({{"BackGroundEnabled", 0}, {"ScreenMode", 1}});
    Open();
    Click(form->backgroundsBox);
    EXPECT_TRUE(settings.BackGroundEnabled);
    EXPECT_EQ(form->screenModeBox->ItemIndex(), 0);
    PickScreenMode(1);  // backgrounds on: back to 640x480
    EXPECT_EQ(form->screenModeBox->ItemIndex(), 0);
    Click(form->backgroundsBox);
    EXPECT_FALSE(settings.BackGroundEnabled);
    // Unticking does not bring back the 800x600 stored before; the list stays where ticking put
    // it.
    EXPECT_EQ(form->screenModeBox->ItemIndex(), 0);
    // The same pick that was refused above now holds, because backgrounds are off. "Done" then
    // stores mode 1.
    PickScreenMode(1);
    ClickButton(form->doneButton);
    ExpectStored({{"BackGroundEnabled", 0}, {"ScreenMode", 1}});
}

// --- Every control writes the record at once ---

TEST_F(ControlPanelTest, UserClicksWriteTheRecord) {
    // Each value starts at 0, so a step's result is the size of one move, and Music and Separation
    // begin on a button that no step clicks.
    Store({{"Music", 0},
           {"Separation", 0},
           {"PicChangeSpeed", 0},
           {"RotateSpeed", 0},
           {"BackGroundSpeed", 0}});
    Open();
    struct Step {
        const char* name;
        std::function<void()> act;
        std::function<void()> check;
    };
    // The steps share one window and run in this order. The third one relies on the second: it
    // finds "Repeatedly" still checked after a click in the separation group.
    const Step steps[] = {
        {.name = "Play Once",
         .act = [&] { Click(form->musicPlayOnce); },
         .check = [&] { EXPECT_EQ(settings.Music, MusicMode::PlayOnce); }},
        {.name = "Repeatedly",
         .act = [&] { Click(form->musicRepeatedly); },
         .check = [&] { EXPECT_EQ(settings.Music, MusicMode::Repeatedly); }},
        {.name = "In & Out, a group of its own",
         .act = [&] { Click(form->separationInOut); },
         .check =
             [&] {
                 EXPECT_EQ(settings.Separation, SeparationMode::InAndOut);
                 EXPECT_TRUE(form->musicRepeatedly->Checked());
             }},
        {.name = "Out Only",
         .act = [&] { Click(form->separationOutOnly); },
         .check = [&] { EXPECT_EQ(settings.Separation, SeparationMode::OutOnly); }},
        {.name = "picture change bar's arrow",
         .act =
             [&] { QTest::mouseClick(form->pictureSpeedBar, Qt::LeftButton, {}, QPoint(148, 8)); },
         .check =
             [&] {
                 // One click on the arrow moves the bar by 100, from 0 to 100. The click point is
                 // fixed, so a bar of another width would need another one.
                 EXPECT_EQ(settings.PicChangeSpeed, 100);
                 EXPECT_EQ(form->pictureSpeedEdit->text(), "100");
             }},
        {.name = "rotation bar beside the thumb",
         .act =
             [&] { QTest::mouseClick(form->rotateSpeedBar, Qt::LeftButton, {}, QPoint(100, 8)); },
         .check =
             [&] {
                 // A click beside the thumb moves the bar by 10 here, and 10 hundredths read
                 // "0.10". The edit and the record must both follow at once.
                 EXPECT_EQ(settings.RotateSpeed, 10);
                 EXPECT_EQ(form->rotateSpeedEdit->text(), "0.10");
             }},
        {.name = "background bar's arrow",
         .act =
             [&] {
                 QTest::mouseClick(form->backgroundSpeedBar, Qt::LeftButton, {}, QPoint(148, 8));
             },
         .check =
             [&] {
                 // The same step of 100 as on the picture change bar, so the two bars must keep
                 // equal arrow steps for these checks to hold.
                 EXPECT_EQ(settings.BackGroundSpeed, 100);
                 EXPECT_EQ(form->backgroundSpeedEdit->text(), "100");
             }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        step.check();
    }
}

// --- The list of the user's own pictures ---

TEST_F(ControlPanelTest, AddAndDeletePictures) {
    StorePictures({"/stored/one.jpg"});
    Open();
    // The path names no real picture, which shows that the list takes stored paths without looking
    // for the file.
    ASSERT_EQ(form->pictureList->Items(), std::vector<std::string>{"/stored/one.jpg"});

    ClickButton(form->deletePictureButton);  // nothing selected: nothing happens
    EXPECT_EQ(form->pictureList->Items().size(), 1u);

    chosenFile = std::nullopt;  // the dialog cancelled
    ClickButton(form->addPictureButton);
    EXPECT_EQ(form->pictureList->Items().size(), 1u);

    chosenFile = "/some/where/two.jpg";
    ClickButton(form->addPictureButton);
    // The second click adds the same path again; duplicates are kept as entries of their own.
    ClickButton(form->addPictureButton);
    ClickListRow(0);
    ClickButton(form->deletePictureButton);
    const std::vector<std::string> twice{"/some/where/two.jpg", "/some/where/two.jpg"};
    EXPECT_EQ(form->pictureList->Items(), twice);
    // Deleting clears the selection, so another click on the button would remove nothing until the
    // user picks a row.
    EXPECT_EQ(form->pictureList->ItemIndex(), -1);
    // The record has its own copy of the list, and it is the one "Done" saves, so each add and
    // delete must reach both.
    EXPECT_EQ(settings.CustomPictures, twice);

    ClickButton(form->doneButton);
    EXPECT_EQ(StoredPictures(), twice);
}

// A picture added while another is selected leaves that one selected, so
// that "&Delete" still removes it, from the list and from the record alike.
TEST_F(ControlPanelTest, AddingKeepsTheSelectionForDelete) {
    StorePictures({"/stored/one.jpg", "/stored/two.jpg"});
    Open();
    ClickListRow(1);
    chosenFile = "/added/three.jpg";
    ClickButton(form->addPictureButton);
    // Row 1 is still "/stored/two.jpg", since the new picture went to the end as row 2. The delete
    // below therefore leaves the first and the third.
    EXPECT_EQ(form->pictureList->ItemIndex(), 1);
    ClickButton(form->deletePictureButton);
    const std::vector<std::string> left{"/stored/one.jpg", "/added/three.jpg"};
    EXPECT_EQ(form->pictureList->Items(), left);
    EXPECT_EQ(settings.CustomPictures, left);
}

TEST_F(ControlPanelTest, SelectingAPictureShowsItsPreview) {
    const std::string good = dir_ + "/good.bmp";
    // The odd size of 8 by 6 identifies this picture, so the later checks can tell that the
    // preview was not replaced.
    QImage red(8, 6, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QString::fromStdString(good), "BMP"));
    const std::string unknown = dir_ + "/notes.txt";
    // Creates an empty file. It has to exist: a path without a file is passed over silently and
    // would not bring up the error about the extension.
    std::fclose(std::fopen(unknown.c_str(), "w"));
    StorePictures({good, unknown, dir_ + "/missing.jpg", dir_});
    Open();

    ClickListRow(0);
    ASSERT_EQ(form->picturePreview->Picture().size(), QSize(8, 6));
    ClickListRow(1);  // the loader's error, the preview kept
    // The whole list is compared, so this also shows that row 0 loaded without a box.
    EXPECT_EQ(errors, std::vector<std::string>{"Unknown picture file extension (.txt)"});
    ClickListRow(2);  // no such file: nothing
    ClickListRow(3);  // a folder: nothing
    EXPECT_EQ(errors.size(), 1u);
    // Neither the failed load nor the two rows passed over have cleared the preview.
    EXPECT_EQ(form->picturePreview->Picture().size(), QSize(8, 6));
}

// --- A store that failed to load is never written back ---

// The user's store as the Control Panel finds it: settings of their own, a
// password, the desktop's password flag on and three pictures.
class FailedLoadTest : public ControlPanelTest {
protected:
    void StoreTheUsersSettings() {
        // Loading writes some values of its own. Doing it once here puts them into the store
        // before the snapshot is taken, so the window's load does not look like a change later.
        Settings scratch;
        LoadSettings(scratch);  // the defaults, "InstallDir" and "Version"
        Store({{"Music", 2},
               {"ScreenMode", 1},
               {"PicChangeSpeed", 700},
               {"RotateSpeed", 3},
               {"BackGroundEnabled", 0},
               {"BackGroundSpeed", 900},
               {"Separation", 2},
               {"PasswordEnabled", 0}});
        Registry registry;
        ASSERT_TRUE(registry.OpenKey(kProgramKey, false));
        // The window does not show this value, but it lies in the key that "Done" writes to, so
        // the comparisons also prove that saving leaves it alone.
        registry.WriteString("Password", kUsersPassword);
        registry.CloseKey();
        Store({{"ScreenSaveUsePassword", 1}}, kDesktopKey);
        StorePictures({"/mine/one.jpg", "/mine/two.jpg", "/mine/three.jpg"});
    }
    // Every value of the three keys, by key and name: type and bytes.
    std::map<std::string, std::string> Everything() {
        std::map<std::string, std::string> values;
        Registry registry;
        for (const char* key : {kProgramKey, kPicturesKey, kDesktopKey}) {
            // A key that does not exist adds nothing, so one created or removed between two
            // snapshots shows as soon as it holds values.
            if (!registry.OpenKey(key, false)) continue;
            for (const std::string& name : registry.GetValueNames()) {
                // The name comes from the key's own list, so the value is there and the result can
                // be dereferenced.
                const RegValue value = *registry.ReadValue(name);
                // The type goes in front of the bytes, so that a number rewritten as text would
                // differ even if the bytes happened to match.
                values[std::string(key) + "\\" + name] =
                    std::to_string(static_cast<int>(value.Type)) + ":" + value.Data;
            }
        }
        return values;
    }

    static constexpr const char* kUsersPassword =
        "PBKDF2-SHA256:600000:00112233445566778899aabbccddeeff:"
        "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
    // Belongs to the derived class, so when an ASSERT ends the test early it is still destroyed
    // before the private home that holds the file.
    std::unique_ptr<BusyStore> busy;
};

struct FailedLoadCase {
    const char* name;
    // Another program holds the file busy while the window opens, and lets
    // it go before "Done" or not.
    bool busy;
    // Makes sense together with `busy` alone, because the test then calls Release() on the busy
    // store.
    bool freeAtDone;
    // Otherwise a spoilt value makes the load fail every time.
    std::function<void()> spoil;
    // Part of the text is enough; the box may say more around it.
    const char* message;  // what the store's box says, at the opening and at "Done"
};

// Two rows fail because the file is held, two because of a value in it. Those last two fail again
// at "Done", since nothing repairs the value in between.
const FailedLoadCase kFailedLoads[] = {
    {.name = "busy at the opening and at Done",
     .busy = true,
     .freeAtDone = false,
     .spoil = nullptr,
     .message = "is in use by another program"},
    {.name = "busy at the opening only",
     .busy = true,
     .freeAtDone = true,
     .spoil = nullptr,
     .message = "is in use by another program"},
    // The load reads every setting, then fails at the desktop's flag and
    // never reaches the pictures.
    {.name = "the desktop's flag stored as text",
     .busy = false,
     .freeAtDone = false,
     .spoil =
         [] {
             // Replaces the number stored under this name with text. It runs after the user's
             // settings are stored, so the key already exists.
             Registry registry;
             registry.OpenKey(kDesktopKey, false);
             registry.WriteString("ScreenSaveUsePassword", "1");
         },
     .message = "Invalid data type for 'ScreenSaveUsePassword'"},
    // The pictures load up to the broken one; the list is short of the rest.
    {.name = "a stored picture of the wrong type",
     .busy = false,
     .freeAtDone = false,
     .spoil =
         [] {
             // "1" is the second of three pictures. Saving the list as far as it was loaded would
             // lose pictures from the store, which is the damage this row watches for.
             Registry registry;
             registry.OpenKey(kPicturesKey, false);
             registry.WriteValue("1", RegDataType::Binary, "\x01");
         },
     .message = "Invalid data type for '1'"},
};

void PrintTo(const FailedLoadCase& row, std::ostream* out) {
    *out << row.name;
}

class FailedLoad : public FailedLoadTest, public ::testing::WithParamInterface<FailedLoadCase> {};

// "Done" after a failed load loads again: where that fails too the store's
// box says why and nothing is written; where it works the window shows what
// is stored and stays, so that the user sees it before anything is saved.
TEST_P(FailedLoad, DoneNeverWritesBackWhatCouldNotBeLoaded) {
    const FailedLoadCase& row = GetParam();
    StoreTheUsersSettings();
    if (row.spoil) row.spoil();
    // Taken after the spoiling, so the broken value counts as something to keep, and before the
    // file is held, so that it can be read.
    const std::map<std::string, std::string> before = Everything();
    if (row.busy) busy = std::make_unique<BusyStore>(home_.Path() + "/nirra-saver/hkcu.db");
    Open();
    // The window still opens after a failed load, with a single box to say why.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], testing::HasSubstr(row.message));

    if (row.freeAtDone) busy->Release();
    ClickButton(form->doneButton);
    EXPECT_TRUE(form->isVisible());
    // "Done" loads again. Where that fails a second box follows, making 2; where the file has been
    // let go it works without one, and the count stays at 1.
    EXPECT_EQ(errors.size(), row.freeAtDone ? 1u : 2u);
    EXPECT_THAT(errors.back(), testing::HasSubstr(row.message));
    // The other program's hold has to end before the snapshot can be read from the same file.
    busy.reset();
    // Holds for the row that loaded as well: its first "Done" reloads and saves nothing.
    EXPECT_EQ(Everything(), before);
    if (!row.freeAtDone) return;

    // Loaded now: the window shows the user's settings, and "Done" saves
    // them as they are.
    EXPECT_EQ(form->pictureSpeedEdit->text(), "700");
    EXPECT_EQ(form->pictureList->Items().size(), 3u);
    ClickButton(form->doneButton);
    EXPECT_FALSE(form->isVisible());
    // The second "Done" does write, and still each value, its type and the password come out as
    // they were.
    EXPECT_EQ(Everything(), before);
}

INSTANTIATE_TEST_SUITE_P(, FailedLoad, ::testing::ValuesIn(kFailedLoads),
                         [](const auto& info) { return RowName(info.param.name); });

// --- "&Default", "Cancel" and Esc ---

TEST_F(ControlPanelTest, DefaultThenCancelKeepsTheDefaultsAndTheSavedPictures) {
    // Each value here differs from its entry in `kDefaults`, so none of them can pass the last
    // check by having been left alone.
    Store({{"Music", 2},
           {"ScreenMode", 1},
           {"PicChangeSpeed", 700},
           {"RotateSpeed", 3},
           {"BackGroundEnabled", 0},
           {"BackGroundSpeed", 900},
           {"Separation", 2}});
    StorePictures({"/stored/one.jpg"});
    Open();
    chosenFile = "/added/two.jpg";
    ClickButton(form->addPictureButton);

    ClickButton(form->defaultsButton);
    EXPECT_TRUE(form->musicPlayOnce->Checked());
    EXPECT_TRUE(form->backgroundsBox->Checked());
    EXPECT_EQ(form->pictureSpeedEdit->text(), "5000");
    EXPECT_EQ(form->rotateSpeedEdit->text(), "1.00");
    // "&Default" resets the settings but keeps the pictures, including the one just added and not
    // yet saved.
    EXPECT_EQ(form->pictureList->Items().size(), 2u);

    ClickButton(form->cancelButton);
    EXPECT_FALSE(form->isVisible());
    // The defaults are in the store although "Done" was not pressed: "&Default" saves at once, and
    // "Cancel" does not take that back.
    ExpectStored(kDefaults);
    // The picture list is not part of that save, so the added picture is lost with "Cancel" and
    // the stored one stays.
    EXPECT_EQ(StoredPictures(), std::vector<std::string>{"/stored/one.jpg"});
}

TEST_F(ControlPanelTest, EscSavesNothing) {
    Store({{"Music", 0}});
    Open();
    Click(form->musicRepeatedly);
    chosenFile = "/added/two.jpg";
    ClickButton(form->addPictureButton);
    Press(Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    // The click had already changed the record in memory; the store must still hold the 0 from the
    // start.
    EXPECT_EQ(Stored("Music"), 0);
    EXPECT_TRUE(StoredPictures().empty());
}

// Both Enter keys press "Done", which is drawn as the default button.
TEST_F(ControlPanelTest, TheKeypadsEnterSavesAsReturnDoes) {
    Store({{"Music", 0}});
    Open();
    EXPECT_TRUE(form->doneButton->isDefault());
    Click(form->musicRepeatedly);
    // A keypad's Enter is a key code of its own and comes with the keypad modifier, so handling
    // Return alone would miss it.
    QTest::keyClick(form.get(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Stored("Music"), 2);
}

// --- The first activation, the hidden parts and the link ---

TEST_F(ControlPanelTest, OnlyTheFirstActivationLoadsTheSettings) {
    Store({{"Music", 0}});
    Open();
    // A local window, gone at the end of the test and so before TearDown() looks for leftovers.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // Changes the store while the window is inactive. A second load would now show "Repeatedly"
    // and, in use, throw away edits not yet saved.
    Store({{"Music", 2}});
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_TRUE(form->musicNever->Checked());
    EXPECT_EQ(settings.Music, MusicMode::Never);
}

TEST_F(ControlPanelTest, DoubleClickOnPicturesRevealsTheHiddenParts) {
    Open();
    EXPECT_FALSE(form->commandLineMemo->isVisible());
    EXPECT_FALSE(form->passwordBox->isVisible());
    QTest::mouseDClick(form->picturesLabel, Qt::LeftButton);
    EXPECT_TRUE(form->commandLineMemo->isVisible());
    EXPECT_TRUE(form->passwordBox->isVisible());
    // A heading and five parameters make six lines. The program's path is the first parameter and
    // "/c", passed in by main(), the second; the three that were not given are empty lines.
    const QStringList lines = form->commandLineMemo->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], "Command Line Parms 1 - 5");
    EXPECT_EQ(lines[1], QCoreApplication::applicationFilePath());
    EXPECT_EQ(lines[2], "/c");
    EXPECT_EQ(lines.mid(3), QStringList({"", "", ""}));
    // The command line covers the rest of the information; the options
    // stay in reach.
    EXPECT_EQ(form->informationGroup->childAt(form->updatesLabel->geometry().center()),
              form->commandLineMemo->viewport());
    // childAt() returns the topmost visible child at a point, so this fails if anything covers the
    // label. The label's geometry is in its parent's coordinates, which is why the group is the
    // one asked.
    EXPECT_EQ(form->optionsGroup->childAt(form->picturesLabel->geometry().center()),
              form->picturesLabel);
    EXPECT_EQ(form->optionsGroup->childAt(form->passwordBox->geometry().center()),
              form->passwordBox);
}

TEST_F(ControlPanelTest, ClickOnTheAddressOpensTheFanSite) {
    Open();
    QTest::mouseClick(form->fanSiteLink, Qt::LeftButton);
    // Exactly one address is recorded; the hook stands in for the shell, so no browser starts.
    EXPECT_EQ(opened, std::vector<std::string>{kFanSiteAddress});
}

// Every text fits its fixed box in the dialog font.
TEST_F(ControlPanelTest, TextsFitTheirBoxes) {
    Open();
    // Finds hidden controls too, so the parts revealed by the double click are measured without
    // being shown.
    for (QWidget* control : form->findChildren<QWidget*>()) {
        auto* button = qobject_cast<QAbstractButton*>(control);
        auto* label = qobject_cast<QLabel*>(control);
        if (!button && !label) continue;
        SCOPED_TRACE((button ? button->text() : label->text()).toStdString());
        if (label && label->wordWrap()) {
            // A wrapped label is fixed in width, so what can overflow is the height its text needs
            // at that width.
            EXPECT_LE(label->heightForWidth(label->width()), label->height());
        } else if (auto* push = qobject_cast<QPushButton*>(control)) {
            // The style asks more of a button than its text needs; the
            // text with a little room on each side is what must fit.
            const QString text = push->text().remove('&');
            // The '&' marks the shortcut letter and is not drawn, so it is left out of the
            // measure. The 12 pixels are 6 on each side: a text 60 wide needs a button of at least
            // 72.
            EXPECT_LE(push->fontMetrics().horizontalAdvance(text) + 12, push->width());
        } else {
            // Check boxes, radio buttons and labels on one line: the size hint covers the
            // indicator as well as the text.
            EXPECT_LE(control->sizeHint().width(), control->width());
        }
    }
}

}  // namespace
