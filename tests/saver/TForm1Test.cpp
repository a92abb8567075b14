// The saver window as far as the display goes: its components at creation,
// the display modes, frames drawn only where they can be, input routing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "display/FrameTimer.h"
#include "display/SaverDisplay.h"
#include "saver/SaverRun.h"
#include "saver/TForm1.h"
#include "settings/Settings.h"
#include "tests/archive/TestFiles.h"
#include "ui/MessageBox.h"
#include "ui/Timer.h"

namespace {

// Valid only for 16-bit images such as Format_RGB16: the cast makes x count pixels rather than
// bytes. Nothing checks x and y, so the caller must keep them inside the image.
uint16_t Pixel(const QImage& image, int x, int y) {
    return reinterpret_cast<const uint16_t*>(image.constScanLine(y))[x];
}

// The form is a member initialised with the fixture, so it already exists when SetUp resets config
// and calls FreshRun. Each test gets its own form, while config and the current run are shared by
// the whole process.
class TForm1Test : public ::testing::Test {
protected:
    void SetUp() override {
        config = Settings();
        FreshRun();
    }
    void TearDown() override {
        // Destroyed here rather than with the fixture, so that the next line can catch a top-level
        // window that outlives the form.
        form.reset();
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    }
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>();
};

TEST_F(TForm1Test, ComponentsAtCreation) {
    EXPECT_FALSE(form->DXTimer1->Enabled());
    EXPECT_EQ(form->DXTimer1->Interval(), 1);
    EXPECT_TRUE(form->DXTimer1->ActiveOnly());
    // The grace period: two seconds to the millisecond, off until the
    // start-up enables it.
    EXPECT_EQ(form->MouseExitTimer->Interval(), 2000);
    // Qt's default coarse timer may stray by five percent, which would be 100 ms on this interval.
    EXPECT_EQ(form->MouseExitTimer->Type(), Qt::PreciseTimer);
    EXPECT_FALSE(form->MouseExitTimer->Enabled());
    EXPECT_FALSE(form->DXDraw1->Initialized());
    // Without tracking, Qt delivers mouse moves only while a button is held down.
    EXPECT_TRUE(form->DXDraw1->hasMouseTracking());
    EXPECT_EQ(form->DXDraw1->cursor().shape(), Qt::BlankCursor);
    EXPECT_TRUE(form->pic1.Empty());
    EXPECT_TRUE(form->backgroundpic.Empty());
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(TForm1Test, DisplayModeSetsTheBufferSize) {
    struct Case { int screenMode; int width, height; };
    // Modes 3 and 255 stand for values outside the known three and fall back to 640 by 480; 255 is
    // the largest a uint8_t holds.
    const Case cases[] = {{0, 640, 480}, {1, 800, 600}, {2, 1024, 768}, {3, 640, 480}, {255, 640, 480}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screenMode);
        config.ScreenMode = static_cast<uint8_t>(c.screenMode);
        // The same form goes through all five modes, so every pass after the first also tests
        // changing a display that is already initialised.
        form->SetDisplayMode();
        SaverDisplay& display = *form->DXDraw1;
        ASSERT_TRUE(display.Initialized());
        EXPECT_EQ(display.ScreenWidth(), c.width);
        EXPECT_EQ(display.ScreenHeight(), c.height);
        EXPECT_EQ(display.Buffer().format(), QImage::Format_RGB16);
        QImage black(c.width, c.height, QImage::Format_RGB16);
        black.fill(0);
        // QImage equality compares size and content, so this covers every pixel of the buffer.
        EXPECT_EQ(display.Buffer(), black);
    }
}

TEST_F(TForm1Test, FrameAdvancesWhileHiddenButDrawsOnlyWhenShown) {
    OrbitState& Orbit = CurrentRun().Orbit;
    config.ScreenMode = 0;
    config.Separation = 0;
    config.RotateSpeed = 0;
    Orbit.SeparationFactor = 0.7;
    form->SetDisplayMode();
    QImage red(10, 10, QImage::Format_RGB16);
    // In RGB16 the top five bits are red, so 0xf800 is full red, and 0 is black.
    red.fill(0xf800);
    form->pic1.Assign(red);

    form->DXTimer1Timer();  // hidden: nothing can be drawn
    EXPECT_EQ(Orbit.CentreX, 320);
    // The centre is 640 / 2 = 320, the offset 0.7 * 320 = 224, and 5 is half the picture's width,
    // which centres it on its slot: 539.
    EXPECT_EQ(Orbit.SlotX[0], 320 + 224 - 5);
    EXPECT_EQ(Pixel(form->DXDraw1->Buffer(), Orbit.SlotX[0], Orbit.SlotY[0]), 0);

    form->ShowAsMainForm();
    // Showing a window is asynchronous; a frame requested before it is exposed could be skipped
    // like the hidden one above.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->DXTimer1Timer();
    EXPECT_EQ(Pixel(form->DXDraw1->Buffer(), Orbit.SlotX[0], Orbit.SlotY[0]), 0xf800);
}

TEST_F(TForm1Test, PaintRestoresTheDisplayToBlack) {
    form->SetDisplayMode();
    form->ShowAsMainForm();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // White first, because SetDisplayMode already leaves the buffer black and the check below
    // would pass without any painting.
    form->DXDraw1->Buffer().fill(0xffff);
    form->FormPaint();
    EXPECT_EQ(Pixel(form->DXDraw1->Buffer(), 100, 100), 0);
}

TEST_F(TForm1Test, TypedCharactersOnTheDrawingAreaReachOnlyItsHandler) {
    std::vector<std::string> typed;
    int formKeys = 0;
    form->DXDraw1->OnKeyPress = [&](const std::string& text) { typed.push_back(text); };
    // These two counters catch keys that travel on from the drawing area to the form.
    form->FormKeyDown = [&](int) { ++formKeys; };
    form->FormKeyPress = [&](const std::string&) { ++formKeys; };
    form->ShowAsMainForm();
    // Waits for activation, not just exposure, because only an active window has a focus widget.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_EQ(QApplication::focusWidget(), form->DXDraw1);

    QTest::keyClick(form->DXDraw1, Qt::Key_A);
    QTest::keyClick(form->DXDraw1, Qt::Key_Return);
    QTest::keyClick(form->DXDraw1, Qt::Key_Escape);
    // Tab normally moves the focus in Qt; here it must arrive as a character, and the last check
    // confirms that the focus stayed.
    QTest::keyClick(form->DXDraw1, Qt::Key_Tab);
    QTest::keyClick(form->DXDraw1, Qt::Key_Shift);   // types nothing
    QTest::keyClick(form->DXDraw1, Qt::Key_Left);    // types nothing
    QTest::keyClick(form->DXDraw1, Qt::Key_Delete);  // types nothing
    EXPECT_EQ(typed, (std::vector<std::string>{"a", "\r", "\x1b", "\t"}));
    EXPECT_EQ(formKeys, 0);
    EXPECT_EQ(QApplication::focusWidget(), form->DXDraw1);
}

TEST_F(TForm1Test, MouseMovesOverTheDrawingAreaReachItsHandler) {
    int moves = 0;
    int formMoves = 0;
    form->DXDraw1->OnMouseMove = [&] { ++moves; };
    form->FormMouseMove = [&] { ++formMoves; };
    form->ShowAsMainForm();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QTest::mouseMove(form->DXDraw1, QPoint(10, 10));
    QTest::mouseMove(form->DXDraw1, QPoint(20, 30));
    // Only a lower bound, so the test does not depend on both moves being delivered separately.
    EXPECT_GE(moves, 1);
    EXPECT_EQ(formMoves, 0);
}

// A background change loads a background from "bg.ar" and deletes the file
// it extracted, so the working folder never fills up with backgrounds. The
// decode runs off the GUI thread: the background arrives a little later, and
// a decode's failure reaches the default error report with the decoder's
// words while the previous background stays.
struct BackgroundCase {
    const char* name;
    bool valid;          // a bitmap, or bytes no decoder takes
    int width;           // of the background afterwards
    const char* report;  // what the default error report shows, if anything
};

// GoogleTest finds this by argument type. Without it, a case would be printed as raw bytes,
// including pointer values that can change from run to run.
void PrintTo(const BackgroundCase& c, std::ostream* out) { *out << c.name; }

class BackgroundChangeTest : public TForm1Test,
                             public ::testing::WithParamInterface<BackgroundCase> {};

TEST_P(BackgroundChangeTest, LoadsAndDeletesItsExtractedFile) {
    namespace fs = std::filesystem;
    const BackgroundCase& c = GetParam();
    // The process id keeps test processes running in parallel apart; the cases within one process
    // reuse the folder, so each removes it at the end.
    const fs::path folder = fs::temp_directory_path() / ("bg-change-" + std::to_string(getpid()));
    fs::create_directories(folder);
    QImage green(8, 6, QImage::Format_RGB32);
    green.fill(Qt::green);
    QByteArray bitmap;
    QBuffer device(&bitmap);
    device.open(QIODevice::WriteOnly);
    ASSERT_TRUE(green.save(&device, "BMP"));
    // Thirty bytes keep the 14-byte file header with its "BM" mark but cut the 40-byte info header
    // after 16 bytes.
    if (!c.valid) bitmap.truncate(30);
    WriteFile((folder / "bg.ar").string(), Entry("wall.bmp", bitmap.toStdString()));
    SaverRun& run = CurrentRun();
    run.Selection.BackgroundsArchive = (folder / "bg.ar").string();
    run.Selection.WorkingFolder = folder.string();
    run.backgroundfiles = {"wall.bmp"};
    std::vector<std::string> reports;
    // The hook is global and its lambda refers to the local reports, so the previous one must be
    // put back before this test returns.
    const MessageBoxFunction previous = SetMessageBoxHook(
        [&](const std::string&, const std::string& text, MessageIcon) { reports.push_back(text); });

    config.BackGroundEnabled = true;
    form->backgroundTimerTimer();
    EXPECT_EQ(run.CurrentBackgroundFile, (folder / "wall.bmp").string());
    // Checked before any waiting: the file must be gone once the handler returns, though its path
    // stays recorded in the run.
    EXPECT_FALSE(fs::exists(folder / "wall.bmp"));
    // Ends on either outcome, the 8-pixel-wide background or a report, so the damaged case need
    // not sit out the ten seconds.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return form->backgroundpic.Width() == 8 || !reports.empty(); }, 10000));
    // One more round of events lets an unexpected second outcome, such as a report after a
    // successful load, show up in the checks below.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->backgroundpic.Width(), c.width);
    // Comparing the whole list also catches a report that is shown twice.
    EXPECT_EQ(reports, c.report ? std::vector<std::string>{c.report} : std::vector<std::string>{});

    SetMessageBoxHook(previous);
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Backgrounds, BackgroundChangeTest,
    ::testing::Values(BackgroundCase{"Bitmap", true, 8, nullptr},
                      BackgroundCase{"Damaged", false, 0, "Bitmap image is not valid."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

int main(int argc, char** argv) {
    // ctest sets the offscreen platform; the build's test listing does not.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must come after the platform is chosen, since the constructor reads it, and before the tests
    // run, since their fixtures create widgets.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
