// The saver window as far as the display goes: its components at creation,
// the display modes, frames drawn only where they can be, input routing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QTest>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "display/FrameTimer.h"
#include "display/SaverDisplay.h"
#include "saver/SaverRun.h"
#include "saver/SaverWindow.h"
#include "settings/Settings.h"
#include "tests/archive/TestFiles.h"
#include "ui/MessageBox.h"
#include "ui/Timer.h"

namespace {

uint16_t Pixel(const QImage& image, int x, int y) {
    return reinterpret_cast<const uint16_t*>(image.constScanLine(y))[x];
}

class SaverWindowTest : public ::testing::Test {
protected:
    void TearDown() override {
        form.reset();
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    }
    // The record and the run the window under test reads and changes.
    Settings settings;
    SaverRun run;
    std::unique_ptr<SaverWindow> form = std::make_unique<SaverWindow>(settings, run);
};

TEST_F(SaverWindowTest, ComponentsAtCreation) {
    EXPECT_FALSE(form->Frames().Enabled());
    EXPECT_EQ(form->Frames().Interval(), 1);
    EXPECT_TRUE(form->Frames().ActiveOnly());
    // The grace period: two seconds to the millisecond, off until the
    // start-up enables it.
    EXPECT_EQ(form->GraceTimer().Interval(), 2000);
    EXPECT_EQ(form->GraceTimer().Type(), Qt::PreciseTimer);
    EXPECT_FALSE(form->GraceTimer().Enabled());
    EXPECT_FALSE(form->Display().Initialized());
    EXPECT_TRUE(form->Display().hasMouseTracking());
    EXPECT_EQ(form->Display().cursor().shape(), Qt::BlankCursor);
    EXPECT_TRUE(form->PictureSlots()[0].Empty());
    EXPECT_TRUE(form->BackgroundSlot().Empty());
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(SaverWindowTest, DisplayModeSetsTheBufferSize) {
    struct Case {
        int screenMode;
        int width, height;
    };
    const Case cases[] = {
        {.screenMode = 0, .width = 640, .height = 480},
        {.screenMode = 1, .width = 800, .height = 600},
        {.screenMode = 2, .width = 1024, .height = 768},
        {.screenMode = 3, .width = 640, .height = 480},
        {.screenMode = 255, .width = 640, .height = 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screenMode);
        settings.ScreenMode = static_cast<ScreenResolution>(c.screenMode);
        form->SetDisplayMode();
        SaverDisplay& display = form->Display();
        ASSERT_TRUE(display.Initialized());
        EXPECT_EQ(display.ScreenWidth(), c.width);
        EXPECT_EQ(display.ScreenHeight(), c.height);
        EXPECT_EQ(display.Buffer().format(), QImage::Format_RGB16);
        QImage black(c.width, c.height, QImage::Format_RGB16);
        black.fill(0);
        EXPECT_EQ(display.Buffer(), black);
    }
}

TEST_F(SaverWindowTest, FrameAdvancesWhileHiddenButDrawsOnlyWhenShown) {
    OrbitState& Orbit = run.Orbit;
    settings.ScreenMode = ScreenResolution::Size640x480;
    settings.Separation = SeparationMode::Constant;
    settings.RotateSpeed = 0;
    Orbit.SeparationFactor = 0.7;
    form->SetDisplayMode();
    QImage red(10, 10, QImage::Format_RGB16);
    red.fill(0xf800);
    form->SetPicture(0, red);

    form->OnFrame();  // hidden: nothing can be drawn
    EXPECT_EQ(Orbit.CentreX, 320);
    EXPECT_EQ(Orbit.SlotX[0], 320 + 224 - 5);
    EXPECT_EQ(Pixel(form->Display().Buffer(), Orbit.SlotX[0], Orbit.SlotY[0]), 0);

    form->ShowAsMainForm();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->OnFrame();
    EXPECT_EQ(Pixel(form->Display().Buffer(), Orbit.SlotX[0], Orbit.SlotY[0]), 0xf800);
}

// The parts of the start-up that wait for the first frame run once a frame
// the frame step drew has shown (the black paints before it do not count),
// once, in the order handed in; an error goes to the late-start handler and
// the tasks after it still run.
TEST_F(SaverWindowTest, WorkAfterTheFirstFrameRunsOnceItShowsInOrder) {
    std::vector<std::string> ran, failures;
    form->AfterFirstFrame([&] { ran.push_back("first"); });
    form->AfterFirstFrame([&] {
        ran.push_back("failing");
        throw std::runtime_error("the song cannot open");
    });
    form->AfterFirstFrame([&] { ran.push_back("last"); });
    form->OnLateStartFailure = [&](const std::exception& error) {
        failures.push_back(error.what());
    };
    form->SetDisplayMode();
    form->ShowAsMainForm();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QTest::qWait(100);
    EXPECT_TRUE(ran.empty()) << "ran before a frame was drawn";

    form->OnFrame();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran.size() == 3; }, 2000));
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "failing", "last"}));
    EXPECT_EQ(failures, std::vector<std::string>{"the song cannot open"});
    form->OnFrame();
    QTest::qWait(100);
    EXPECT_EQ(ran.size(), 3u) << "ran again after a later frame";
}

// A window that never shows a frame still runs that work, once, after a
// while.
TEST_F(SaverWindowTest, WorkAfterTheFirstFrameRunsWhenNoFrameShows) {
    int runs = 0;
    form->AfterFirstFrame([&] { ++runs; });
    form->SetDisplayMode();
    QTest::qWait(SaverWindow::FirstFrameWaitMs / 2);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs == 1; }, SaverWindow::FirstFrameWaitMs * 2));
    form->ShowAsMainForm();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->OnFrame();
    QTest::qWait(100);
    EXPECT_EQ(runs, 1);
}

TEST_F(SaverWindowTest, PaintRestoresTheDisplayToBlack) {
    form->SetDisplayMode();
    form->ShowAsMainForm();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->Display().Buffer().fill(0xffff);
    form->OnWindowPaint();
    EXPECT_EQ(Pixel(form->Display().Buffer(), 100, 100), 0);
}

TEST_F(SaverWindowTest, TypedCharactersOnTheDrawingAreaReachOnlyItsHandler) {
    std::vector<std::string> typed;
    int formKeys = 0;
    SaverDisplay& display = form->Display();
    display.OnKeyPress = [&](const std::string& text) { typed.push_back(text); };
    form->OnWindowKeyDown = [&](int) { ++formKeys; };
    form->OnWindowKeyPress = [&](const std::string&) { ++formKeys; };
    form->ShowAsMainForm();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_EQ(QApplication::focusWidget(), &display);

    QTest::keyClick(&display, Qt::Key_A);
    QTest::keyClick(&display, Qt::Key_Return);
    QTest::keyClick(&display, Qt::Key_Escape);
    QTest::keyClick(&display, Qt::Key_Tab);
    QTest::keyClick(&display, Qt::Key_Shift);   // types nothing
    QTest::keyClick(&display, Qt::Key_Left);    // types nothing
    QTest::keyClick(&display, Qt::Key_Delete);  // types nothing
    EXPECT_EQ(typed, (std::vector<std::string>{"a", "\r", "\x1b", "\t"}));
    EXPECT_EQ(formKeys, 0);
    EXPECT_EQ(QApplication::focusWidget(), &display);
}

TEST_F(SaverWindowTest, MouseMovesOverTheDrawingAreaReachItsHandler) {
    int moves = 0;
    int formMoves = 0;
    SaverDisplay& display = form->Display();
    display.OnMouseMove = [&] { ++moves; };
    form->OnWindowMouseMove = [&] { ++formMoves; };
    form->ShowAsMainForm();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QTest::mouseMove(&display, QPoint(10, 10));
    QTest::mouseMove(&display, QPoint(20, 30));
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

void PrintTo(const BackgroundCase& c, std::ostream* out) {
    *out << c.name;
}

class BackgroundChangeTest : public SaverWindowTest,
                             public ::testing::WithParamInterface<BackgroundCase> {};

TEST_P(BackgroundChangeTest, LoadsAndDeletesItsExtractedFile) {
    namespace fs = std::filesystem;
    const BackgroundCase& c = GetParam();
    const fs::path folder = fs::temp_directory_path() / ("bg-change-" + std::to_string(getpid()));
    fs::create_directories(folder);
    QImage green(8, 6, QImage::Format_RGB32);
    green.fill(Qt::green);
    QByteArray bitmap;
    QBuffer device(&bitmap);
    device.open(QIODevice::WriteOnly);
    ASSERT_TRUE(green.save(&device, "BMP"));
    if (!c.valid) bitmap.truncate(30);
    WriteFile((folder / "bg.ar").string(), Entry("wall.bmp", bitmap.toStdString()));
    run.Selection.BackgroundsArchive = (folder / "bg.ar").string();
    run.Selection.WorkingFolder = folder.string();
    run.backgrounds = {"wall.bmp"};
    std::vector<std::string> reports;
    const MessageBoxFunction previous = SetMessageBoxHook(
        [&](const std::string&, const std::string& text, MessageIcon) { reports.push_back(text); });

    settings.BackGroundEnabled = true;
    form->OnBackgroundChange();
    EXPECT_EQ(run.CurrentBackgroundFile, (folder / "wall.bmp").string());
    EXPECT_FALSE(fs::exists(folder / "wall.bmp"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return form->BackgroundSlot().Width() == 8 || !reports.empty(); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(form->BackgroundSlot().Width(), c.width);
    EXPECT_EQ(reports, c.report ? std::vector<std::string>{c.report} : std::vector<std::string>{});

    SetMessageBoxHook(previous);
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Backgrounds, BackgroundChangeTest,
    ::testing::Values(
        BackgroundCase{.name = "Bitmap", .valid = true, .width = 8, .report = nullptr},
        BackgroundCase{
            .name = "Damaged", .valid = false, .width = 0, .report = "Bitmap image is not valid."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

int main(int argc, char** argv) {
    // ctest sets the offscreen platform; the build's test listing does not.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
