// The covers of the screens the saver does not draw on, on Qt's offscreen
// platform set up with three screens side by side: which screens get a
// cover, what a cover passes on, and how covers live beside the screen hold.
#include <gtest/gtest.h>

#include <QScreen>
#include <QTemporaryFile>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "display/CoverWindow.h"
#include "display/ScreenCovers.h"
#include "lock/ScreenHold.h"
#include "ui/Application.h"
#include "ui/Form.h"

namespace {

// Qt needs the argument count and strings to stay valid as long as the application object lives,
// so they are globals shared by the Application of each test.
int argc = 1;
char name[] = "screen_covers_tests";
char* argv[] = {name, nullptr};

class ScreenCoversTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The application comes first, since no widget may be made without one.
        app_ = std::make_unique<Application>(argc, argv);
        saver_ = std::make_unique<Form>();
        // The screens come from the configuration that main sets up. A failure here skips the
        // test's body, but TearDown still runs.
        ASSERT_EQ(QGuiApplication::screens().size(), 3) << "the test's screens are missing";
    }
    void TearDown() override {
        // The reverse of the order of making: the covers were given a pointer to the saver window,
        // so they go before it. The check for leftover windows needs both gone and the application
        // still there.
        covers_.reset();
        saver_.reset();
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty()) << "a window was left behind";
        app_.reset();
    }
    QScreen* Screen(int index) const { return QGuiApplication::screens().at(index); }
    // Shows the saver window over the whole of the screen of that index.
    void ShowSaverOn(int index) {
        // Called again while the window is visible, this moves it to the other screen without
        // hiding it in between.
        saver_->setScreen(Screen(index));
        saver_->setGeometry(Screen(index)->geometry());
        saver_->show();
    }
    // For each screen, whether it has a cover shown over the whole of it.
    std::vector<bool> Covered() const {
        // One entry per screen, in the order of Qt's list. A missing, a hidden and a misplaced
        // cover all give false, so the tests compare Count() as well to notice a cover too many.
        std::vector<bool> covered;
        for (QScreen* screen : QGuiApplication::screens()) {
            CoverWindow* cover = covers_->CoverOf(screen);
            covered.push_back(cover && cover->isVisible() &&
                              cover->geometry() == screen->geometry());
        }
        return covered;
    }

    std::unique_ptr<Application> app_;
    std::unique_ptr<Form> saver_;
    std::unique_ptr<ScreenCovers> covers_;
};

TEST_F(ScreenCoversTest, EveryScreenButTheSaversIsCoveredWhileTheSaverShows) {
    covers_ = std::make_unique<ScreenCovers>(saver_.get());
    EXPECT_EQ(covers_->Count(), 0) << "covers before the saver shows";

    ShowSaverOn(0);
    EXPECT_EQ(Covered(), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(covers_->Count(), 2);

    // Screen 2 must lose its cover and screen 0 gain one, so the count stays at 2 although the set
    // changes.
    ShowSaverOn(2);  // the system moved the saver window
    EXPECT_EQ(Covered(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(covers_->Count(), 2);

    saver_->hide();
    EXPECT_EQ(covers_->Count(), 0) << "covers left after the saver went";

    // The saver is now shown while no covers object exists to notice it, so the new one has to
    // find the visible window when it is made.
    covers_.reset();
    ShowSaverOn(0);
    covers_ = std::make_unique<ScreenCovers>(saver_.get());
    EXPECT_EQ(Covered(), (std::vector<bool>{false, true, true}))
        << "made while the saver shows already";
}

TEST_F(ScreenCoversTest, ACoverPassesOnMovesAndTypedCharactersAndRefusesToClose) {
    covers_ = std::make_unique<ScreenCovers>(saver_.get());
    ShowSaverOn(0);
    int moves = 0;
    std::vector<std::string> typed;
    covers_->OnMouseMove = [&] { ++moves; };
    covers_->OnKeyPress = [&](const std::string& text) { typed.push_back(text); };
    // Screen 1 has a cover because the saver is on screen 0.
    CoverWindow* cover = covers_->CoverOf(Screen(1));
    ASSERT_NE(cover, nullptr);

    QTest::mouseMove(cover, QPoint(10, 10));
    QTest::mouseMove(cover, QPoint(20, 30));
    EXPECT_EQ(moves, 2);

    struct Key {
        const char* name;
        Qt::Key key;
        const char* text;
        const char* passedOn;  // nullptr: nothing
    };
    const Key keys[] = {
        {.name = "a letter", .key = Qt::Key_A, .text = "a", .passedOn = "a"},
        {.name = "Escape", .key = Qt::Key_Escape, .text = "\x1b", .passedOn = "\x1b"},
        {.name = "Shift, no character", .key = Qt::Key_Shift, .text = "", .passedOn = nullptr},
        {.name = "an arrow, no character", .key = Qt::Key_Left, .text = "", .passedOn = nullptr},
        {.name = "Delete, despite its text",
         .key = Qt::Key_Delete,
         .text = "\x7f",
         .passedOn = nullptr},
    };
    for (const Key& key : keys) {
        SCOPED_TRACE(key.name);
        typed.clear();
        // The event is built by hand so that the test chooses its text, such as the 0x7f that
        // comes with Delete. sendEvent delivers it before returning, so `typed` can be checked
        // straight away.
        QKeyEvent press(QEvent::KeyPress, key.key, Qt::NoModifier, key.text);
        QApplication::sendEvent(cover, &press);
        EXPECT_EQ(typed, key.passedOn ? std::vector<std::string>{key.passedOn}
                                      : std::vector<std::string>{});
    }

    // close() gives false when the window refuses the close event.
    EXPECT_FALSE(cover->close());
    EXPECT_TRUE(cover->isVisible()) << "a close request uncovered a screen";
}

TEST_F(ScreenCoversTest, TheCoversNeverTakeTheKeyboardFromTheScreenHold) {
    ShowSaverOn(0);
    // The hold exists before the covers, so it is already at work when they appear. It and the
    // prompt are locals and go before TearDown destroys the saver and looks for leftover windows.
    ScreenHold hold(saver_.get());
    covers_ = std::make_unique<ScreenCovers>(saver_.get());
    ASSERT_EQ(covers_->Count(), 2);
    EXPECT_EQ(hold.KeyboardWindow(), saver_.get());

    Form prompt;  // the password window
    prompt.show();
    EXPECT_EQ(hold.KeyboardWindow(), &prompt);
    // Hiding and showing makes the cover the window shown last, after the prompt, which must not
    // win it the keyboard.
    covers_->CoverOf(Screen(1))->hide();
    covers_->CoverOf(Screen(1))->show();
    EXPECT_EQ(hold.KeyboardWindow(), &prompt) << "a cover shown again took the keyboard";
    prompt.hide();
    // With the prompt gone the keyboard returns to the saver, not to one of the covers still
    // showing.
    EXPECT_EQ(hold.KeyboardWindow(), saver_.get());
}

// Three screens side by side, the first of them the primary one.
bool UseThreeScreens(QTemporaryFile& config) {
    // A temporary file gets its actual name on opening, so this must come before fileName() is
    // used below.
    if (!config.open()) return false;
    // Each screen starts where the one before ends (800, then 800 + 1024 = 1824). All sizes
    // differ, so a cover with another screen's geometry is noticed.
    config.write(R"({"screens": [
        {"name": "left", "x": 0, "y": 0, "width": 800, "height": 600},
        {"name": "middle", "x": 800, "y": 0, "width": 1024, "height": 768},
        {"name": "right", "x": 1824, "y": 0, "width": 640, "height": 480}]})");
    // Closing writes the text out; the file itself stays until the QTemporaryFile is destroyed.
    config.close();
    // Qt reads this when an application object is made, so it must be set before the first test
    // runs.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toUtf8());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Lives until main returns, because each test makes a new Application, which needs the file
    // again.
    QTemporaryFile config;
    if (!UseThreeScreens(config)) return 1;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
