#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "TestFiles.h"
#include "archive/ContentSelection.h"
#include "system/Exceptions.h"
#include "system/PrivateWorkDir.h"
#include "tests/common/ThrowsError.h"

namespace {

// A run in a private directory with three small archives beside it (in the
// folder "install") and a folder "own" for the user's own pictures.
class ContentSelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        mkdir("install", 0700);
        mkdir("own", 0700);
        WriteFile("install/pics.ar", Entry("a.jpg", "picture a") + Entry("b.bmp", "picture b") +
                                         Entry("d", "a name taken by a folder"));
        WriteFile("install/bg.ar", Entry("bg1.jpg", "background 1"));
        WriteFile("install/music.ar", Entry("s1.wav", "song 1") + Entry("s2.wav", "song 2"));
        selection.PicturesArchive = dir.Path() + "/install/pics.ar";
        selection.BackgroundsArchive = dir.Path() + "/install/bg.ar";
        selection.SongsArchive = dir.Path() + "/install/music.ar";
        selection.Seed(7);
    }

    PrivateWorkDir dir;
    ArchiveReader reader;
    ContentSelection selection{reader};
};

TEST_F(ContentSelectionTest, AOneItemListAlwaysGivesThatItem) {
    for (int round = 0; round < 5; ++round) {
        EXPECT_EQ(selection.PickPicture({"b.bmp"}), "b.bmp");
        EXPECT_FALSE(selection.PickedCustomPicture);
        EXPECT_EQ(ReadFile("b.bmp"), "picture b");
        selection.DeleteTempPicture("b.bmp");
        EXPECT_EQ(ReadFile("b.bmp"), std::nullopt);
        EXPECT_EQ(selection.PickBackground({"bg1.jpg"}), "bg1.jpg");
        EXPECT_EQ(ReadFile("bg1.jpg"), "background 1");
        EXPECT_EQ(selection.PickSong({"s2.wav"}), "s2.wav");
        EXPECT_EQ(ReadFile("s2.wav"), "song 2");
    }
}

TEST_F(ContentSelectionTest, EveryItemCanBeDrawn) {
    const NameList names = {"x", "y", "z"};
    std::set<std::string> seen;
    for (int round = 0; round < 100; ++round) {
        seen.insert(selection.PickSong(names));  // no such entries: nothing is extracted
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(ContentSelectionTest, TheUsersOwnPictureIsNeverExtractedNorDeleted) {
    std::string own = dir.Path() + "/own/a.jpg";  // also an entry name of pics.ar
    WriteFile(own, "mine");
    EXPECT_EQ(selection.PickPicture({own}), own);
    EXPECT_TRUE(selection.PickedCustomPicture);
    selection.DeleteTempPicture(own);
    EXPECT_EQ(ReadFile(own), "mine");
    EXPECT_EQ(ReadFile("a.jpg"), std::nullopt);
}

TEST_F(ContentSelectionTest, AFileLeftUnderAnEntryNameCountsAsTheUsersOwn) {
    WriteFile("a.jpg", "left from before");
    EXPECT_EQ(selection.PickPicture({"a.jpg"}), "a.jpg");
    EXPECT_TRUE(selection.PickedCustomPicture);
    selection.DeleteTempPicture("a.jpg");
    EXPECT_EQ(ReadFile("a.jpg"), "left from before");
}

TEST_F(ContentSelectionTest, AVanishedOwnPictureIsReturnedButNothingIsWritten) {
    std::string gone = dir.Path() + "/own/gone.jpg";
    selection.PickedCustomPicture = true;
    EXPECT_EQ(selection.PickPicture({gone}), gone);
    EXPECT_FALSE(selection.PickedCustomPicture);
    EXPECT_EQ(ReadFile(gone), std::nullopt);
}

TEST_F(ContentSelectionTest, DeletingAMissingPictureDoesNothing) {
    EXPECT_NO_THROW(selection.DeleteTempPicture("never.jpg"));
    EXPECT_NO_THROW(selection.DeleteTempPicture(""));
}

TEST_F(ContentSelectionTest, TheSongFileIsTheLastSongPicked) {
    selection.PickSong({"s1.wav"});
    EXPECT_EQ(selection.CurrentSongFile, "s1.wav");
    selection.PickSong({"s2.wav"});
    EXPECT_EQ(selection.CurrentSongFile, "s2.wav");
    EXPECT_EQ(ReadFile("s2.wav"), "song 2");
}

// An empty list fails once the archive is selected; the state of the last
// successful pick stays.
TEST_F(ContentSelectionTest, AnEmptyListIsOutOfBounds) {
    selection.PickedCustomPicture = true;
    selection.CurrentSongFile = "s1.wav";
    struct Pick {
        const char* label;
        std::function<void()> run;
        std::string archive;
    };
    const std::vector<Pick> picks = {
        {"picture", [&] { selection.PickPicture({}); }, selection.PicturesArchive},
        {"background", [&] { selection.PickBackground({}); }, selection.BackgroundsArchive},
        {"song", [&] { selection.PickSong({}); }, selection.SongsArchive},
    };
    for (const Pick& pick : picks) {
        SCOPED_TRACE(pick.label);
        EXPECT_THAT(pick.run, ThrowsError("EListError", "List index out of bounds (0)"));
        EXPECT_EQ(reader.CurrentArchive, pick.archive);
    }
    EXPECT_TRUE(selection.PickedCustomPicture);
    EXPECT_EQ(selection.CurrentSongFile, "s1.wav");
}

TEST_F(ContentSelectionTest, AMissingArchiveReadsTheOneSelectedBefore) {
    unlink("install/bg.ar");
    selection.PickPicture({"b.bmp"});
    EXPECT_EQ(selection.PickBackground({"a.jpg"}), "a.jpg");
    EXPECT_EQ(ReadFile("a.jpg"), "picture a");
}

TEST_F(ContentSelectionTest, AFailedExtractionKeepsTheState) {
    mkdir("d", 0700);  // the entry "d" cannot be written over a folder
    selection.PickedCustomPicture = true;
    EXPECT_THROW(selection.PickPicture({"d"}), EInOutError);
    EXPECT_TRUE(selection.PickedCustomPicture);
    selection.CurrentSongFile = "s1.wav";
    WriteFile("install/music.ar", Entry("d", "song d"));
    EXPECT_THROW(selection.PickSong({"d"}), EInOutError);
    EXPECT_EQ(selection.CurrentSongFile, "s1.wav");
}

}  // namespace
