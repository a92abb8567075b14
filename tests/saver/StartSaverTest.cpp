// The start-up of a saver run on a fresh record, run and window, as a test
// makes them: no global is needed, the process's current directory stays
// where it was, and every extracted file but the user's own is gone again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>

#include <algorithm>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "display/FrameTimer.h"
#include "registry/Registry.h"
#include "saver/SaverRun.h"
#include "saver/SaverWindow.h"
#include "saver/StartSaver.h"
#include "settings/Settings.h"
#include "tests/archive/TestFiles.h"
#include "tests/common/PrivateHome.h"
#include "tests/common/ThrowsError.h"
#include "ui/Timer.h"

namespace {

namespace fs = std::filesystem;

const char* const kProgramKey = "\\Software\\Tavrin Software\\Nirra Screen Saver";
const char* const kPicturesKey = "\\Software\\Tavrin Software\\Nirra Screen Saver\\Custom Pictures";

// A small bitmap of one colour, as the archives and the user hold them.
std::string Bitmap(Qt::GlobalColor colour, int width = 8) {
    QImage image(width, 6, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    image.save(&device, "BMP");
    return bytes.toStdString();
}

class StartSaverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Four pictures and a background; no songs, and the music off.
        WriteFile(content_ + "/pics.ar",
                  Entry("a.bmp", Bitmap(Qt::red)) + Entry("b.bmp", Bitmap(Qt::green)) +
                      Entry("c.bmp", Bitmap(Qt::blue)) + Entry("d.bmp", Bitmap(Qt::white)));
        WriteFile(content_ + "/bg.ar", Entry("wall.bmp", Bitmap(Qt::gray)));
        Registry registry;
        ASSERT_TRUE(registry.OpenKey(kProgramKey, true));
        registry.WriteInteger("Music", 0);
        registry.CloseKey();
        ContentSelection& selection = run_.Selection;
        selection.PicturesArchive = content_ + "/pics.ar";
        selection.BackgroundsArchive = content_ + "/bg.ar";
        selection.SongsArchive = content_ + "/music.ar";
        selection.WorkingFolder = work_;
    }
    void TearDown() override {
        window_.reset();
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    }

    PrivateHome home_{"start", {{"XDG_CONFIG_HOME", "config"}}};
    const std::string content_ = home_.Path();
    const std::string work_ = MadeFolder(home_.Path() + "/work");
    Settings settings_;
    SaverRun run_;
    std::unique_ptr<SaverWindow> window_ = std::make_unique<SaverWindow>(settings_, run_);

private:
    static std::string MadeFolder(const std::string& path) {
        fs::create_directory(path);
        return path;
    }
};

TEST_F(StartSaverTest, LoadsListsFillsEverySlotAndArmsTheTimers) {
    const fs::path before = fs::current_path();
    StartSaver(*window_, settings_, run_);

    EXPECT_EQ(settings_.PicChangeSpeed, 5000)
        << "the second load reads the defaults the first wrote";
    EXPECT_EQ(run_.pictures, (NameList{"a.bmp", "b.bmp", "c.bmp", "d.bmp"}));
    EXPECT_EQ(run_.backgrounds, NameList{"wall.bmp"});
    for (const PictureSlot& slot : window_->PictureSlots()) EXPECT_EQ(slot.Width(), 8);
    EXPECT_EQ(window_->BackgroundSlot().Width(), 8);
    EXPECT_TRUE(window_->Frames().Enabled());
    EXPECT_TRUE(window_->GraceTimer().Enabled());
    EXPECT_TRUE(window_->PictureChangeTimer().Enabled());
    EXPECT_EQ(window_->PictureChangeTimer().Interval(), 5000);
    EXPECT_TRUE(window_->BackgroundChangeTimer().Enabled());
    EXPECT_EQ(window_->BackgroundChangeTimer().Interval(), 50000);
    EXPECT_TRUE(fs::is_empty(work_)) << "every extracted file is deleted once loaded";
    EXPECT_EQ(fs::current_path(), before);
}

TEST_F(StartSaverTest, TheUsersOwnPicturesJoinThePicksAndStay) {
    const std::string own = content_ + "/own.bmp";
    WriteFile(own, Bitmap(Qt::yellow));
    Registry registry;
    ASSERT_TRUE(registry.OpenKey(kPicturesKey, true));
    registry.WriteString("0", own);
    registry.CloseKey();
    // Only the user's picture is left to pick from the archive's list.
    WriteFile(content_ + "/pics.ar", "");

    StartSaver(*window_, settings_, run_);

    EXPECT_EQ(settings_.CustomPictures, NameList{own});
    EXPECT_EQ(run_.pictures, NameList{own});
    for (const PictureSlot& slot : window_->PictureSlots()) EXPECT_EQ(slot.Width(), 8);
    EXPECT_TRUE(fs::exists(own)) << "a picture of the user's is never deleted";
}

// A list of the user's own far past a thousand pictures: the run picks
// from every one of them, the last numbers too.
TEST_F(StartSaverTest, EveryOneOfTheUsersOwnPicturesIsInThePicks) {
    constexpr size_t kOwn = 5000;
    const std::string bitmap = Bitmap(Qt::yellow);
    NameList own;
    Registry registry;
    ASSERT_TRUE(registry.OpenKey(kPicturesKey, true));
    for (size_t i = 0; i < kOwn; ++i) {
        own.push_back(content_ + "/own" + std::to_string(i) + ".bmp");
        WriteFile(own.back(), bitmap);
        registry.WriteString(std::to_string(i), own.back());
    }
    registry.CloseKey();

    StartSaver(*window_, settings_, run_);

    ASSERT_EQ(run_.pictureEntryNames, 4u);
    EXPECT_EQ(NameList(run_.pictures.begin() + 4, run_.pictures.end()), own);
    // The picture changes draw from the whole list; a few dozen draws over
    // it reach past the first thousand (one is past it four times in five).
    run_.Selection.Seed(7);
    bool pastTheThousandth = false;
    for (int pick = 0; pick < 40 && !pastTheThousandth; ++pick) {
        const std::string picked = run_.Selection.PickPicture(run_.pictures,
                                                              run_.pictureEntryNames);
        const auto at = std::find(own.begin(), own.end(), picked);
        pastTheThousandth = at != own.end() && at - own.begin() >= 1000;
    }
    EXPECT_TRUE(pastTheThousandth);
}

// A name that is no plain file name in any of the three archives, pointing
// at a picture of the user's: the start-up ends with the failure of a file
// that cannot be opened, naming the name on one line, and the user's
// picture is neither shown, played nor deleted.
TEST_F(StartSaverTest, AMissingSongArchiveWithTheMusicOnEndsTheStartNamingIt) {
    Registry registry;
    ASSERT_TRUE(registry.OpenKey(kProgramKey, true));
    registry.WriteInteger("Music", 1);
    registry.CloseKey();
    EXPECT_THAT([&] { StartSaver(*window_, settings_, run_); },
                ThrowsError("EFOpenError", "Cannot open file \"" + content_ +
                                               "/music.ar\". No such file or directory"));
    EXPECT_TRUE(fs::is_empty(work_)) << "no picture was extracted as a song";
}

TEST_F(StartSaverTest, ANameThatIsNoPlainFileNameEndsTheStartAndReachesNoFileOfTheUsers) {
    // A picture of the user's at a full path short enough for an entry name.
    std::string absolute = "/tmp/XXXXXX";
    const int made = mkstemp(absolute.data());
    ASSERT_GE(made, 0);
    close(made);
    fs::create_directory(work_ + "/sub");
    const struct {
        std::string name;
        std::string usersFile;  // where the name points
        std::string shown;      // in the message
    } names[] = {
        {.name = "../own.bmp", .usersFile = content_ + "/own.bmp", .shown = "..\\x2fown.bmp"},
        {.name = absolute, .usersFile = absolute, .shown = "\\x2ftmp\\x2f" + absolute.substr(5)},
        {.name = "sub/own.bmp", .usersFile = work_ + "/sub/own.bmp", .shown = "sub\\x2fown.bmp"},
        {.name = "..", .usersFile = content_ + "/own.bmp", .shown = ".."},
    };
    const std::string pictures = Entry("a.bmp", Bitmap(Qt::red));
    const std::string backgrounds = Entry("wall.bmp", Bitmap(Qt::gray));
    for (const char* archive : {"pics.ar", "bg.ar", "music.ar"}) {
        for (const auto& c : names) {
            SCOPED_TRACE(std::string(archive) + " " + c.shown);
            WriteFile(c.usersFile, Bitmap(Qt::yellow, 5));
            WriteFile(content_ + "/pics.ar", pictures);
            WriteFile(content_ + "/bg.ar", backgrounds);
            WriteFile(content_ + "/music.ar", "");
            WriteFile(content_ + "/" + archive, Entry(c.name, Bitmap(Qt::black)));
            Registry registry;
            ASSERT_TRUE(registry.OpenKey(kProgramKey, true));
            registry.WriteInteger("Music", std::string(archive) == "music.ar" ? 1 : 0);
            registry.CloseKey();
            Settings settings;
            SaverRun run;
            run.Selection = run_.Selection;
            SaverWindow window(settings, run);

            EXPECT_THAT([&] { StartSaver(window, settings, run); },
                        ThrowsError("EFOpenError", "Cannot open file \"" + work_ + "/" + c.shown +
                                                       "\". Invalid argument"));
            EXPECT_EQ(ReadFile(c.usersFile), Bitmap(Qt::yellow, 5));
            EXPECT_EQ(run.Selection.CurrentSongFile, "");
            for (const PictureSlot& slot : window.PictureSlots()) {
                EXPECT_NE(slot.Width(), 5) << "no picture of the user's is shown";
            }
            EXPECT_NE(window.BackgroundSlot().Width(), 5);
        }
    }
    unlink(absolute.c_str());
}

}  // namespace
