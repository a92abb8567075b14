#include <gtest/gtest.h>

#include <cerrno>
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

// A run in a private folder: three small archives in "install", the run's
// working folder "work", and a folder "own" for the user's own pictures.
class ContentSelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* folder : {"install", "work", "own"}) {
            mkdir(At(folder).c_str(), 0700);
        }
        WriteFile(At("install/pics.ar"), Entry("a.jpg", "picture a") +
                                             Entry("b.bmp", "picture b") +
                                             Entry("d", "a name taken by a folder"));
        WriteFile(At("install/bg.ar"), Entry("bg1.jpg", "background 1"));
        WriteFile(At("install/music.ar"), Entry("s1.wav", "song 1") + Entry("s2.wav", "song 2"));
        selection.PicturesArchive = At("install/pics.ar");
        selection.BackgroundsArchive = At("install/bg.ar");
        selection.SongsArchive = At("install/music.ar");
        selection.WorkingFolder = At("work");
        selection.Seed(7);
    }

    // The path of `name` in the test's folder.
    std::string At(const std::string& name) const { return dir.Path() + "/" + name; }
    // The path of `name` in the run's working folder.
    std::string Work(const std::string& name) const { return At("work/" + name); }

    PrivateWorkDir dir;
    ContentSelection selection;
};

TEST_F(ContentSelectionTest, AOneItemListAlwaysGivesThatItem) {
    for (int round = 0; round < 5; ++round) {
        EXPECT_EQ(selection.PickPicture({"b.bmp"}), Work("b.bmp"));
        EXPECT_FALSE(selection.PickedCustomPicture);
        EXPECT_EQ(ReadFile(Work("b.bmp")), "picture b");
        selection.DeleteTempPicture(Work("b.bmp"));
        EXPECT_EQ(ReadFile(Work("b.bmp")), std::nullopt);
        EXPECT_EQ(selection.PickBackground({"bg1.jpg"}), Work("bg1.jpg"));
        EXPECT_EQ(ReadFile(Work("bg1.jpg")), "background 1");
        EXPECT_EQ(selection.PickSong({"s2.wav"}), Work("s2.wav"));
        EXPECT_EQ(ReadFile(Work("s2.wav")), "song 2");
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
    std::string own = At("own/a.jpg");  // also an entry name of pics.ar
    WriteFile(own, "mine");
    EXPECT_EQ(selection.PickPicture({own}), own);
    EXPECT_TRUE(selection.PickedCustomPicture);
    selection.DeleteTempPicture(own);
    EXPECT_EQ(ReadFile(own), "mine");
    EXPECT_EQ(ReadFile(Work("a.jpg")), std::nullopt);
}

TEST_F(ContentSelectionTest, AFileLeftUnderAnEntryNameCountsAsTheUsersOwn) {
    WriteFile(Work("a.jpg"), "left from before");
    EXPECT_EQ(selection.PickPicture({"a.jpg"}), Work("a.jpg"));
    EXPECT_TRUE(selection.PickedCustomPicture);
    selection.DeleteTempPicture(Work("a.jpg"));
    EXPECT_EQ(ReadFile(Work("a.jpg")), "left from before");
}

TEST_F(ContentSelectionTest, AVanishedOwnPictureIsReturnedButNothingIsWritten) {
    std::string gone = At("own/gone.jpg");
    selection.PickedCustomPicture = true;
    EXPECT_EQ(selection.PickPicture({gone}), gone);
    EXPECT_FALSE(selection.PickedCustomPicture);
    EXPECT_EQ(ReadFile(gone), std::nullopt);
}

TEST_F(ContentSelectionTest, DeletingAMissingPictureDoesNothing) {
    EXPECT_NO_THROW(selection.DeleteTempPicture(Work("never.jpg")));
    EXPECT_NO_THROW(selection.DeleteTempPicture(""));
}

TEST_F(ContentSelectionTest, TheSongFileIsTheLastSongPicked) {
    selection.PickSong({"s1.wav"});
    EXPECT_EQ(selection.CurrentSongFile, Work("s1.wav"));
    selection.PickSong({"s2.wav"});
    EXPECT_EQ(selection.CurrentSongFile, Work("s2.wav"));
    EXPECT_EQ(ReadFile(Work("s2.wav")), "song 2");
}

// An empty list fails once the archive is selected; the state of the last
// successful pick stays.
TEST_F(ContentSelectionTest, AnEmptyListIsOutOfBounds) {
    selection.PickedCustomPicture = true;
    selection.CurrentSongFile = Work("s1.wav");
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
        EXPECT_EQ(selection.CurrentArchive, pick.archive);
    }
    EXPECT_TRUE(selection.PickedCustomPicture);
    EXPECT_EQ(selection.CurrentSongFile, Work("s1.wav"));
}

TEST_F(ContentSelectionTest, SelectingAMissingArchiveKeepsThePreviousOne) {
    mkdir(At("folder.ar").c_str(), 0700);
    ASSERT_TRUE(selection.SelectArchive(selection.PicturesArchive));
    EXPECT_FALSE(selection.SelectArchive(At("missing.ar")));
    EXPECT_FALSE(selection.SelectArchive(At("folder.ar")));
    EXPECT_FALSE(selection.SelectArchive(""));
    EXPECT_EQ(selection.CurrentArchive, selection.PicturesArchive);
    NameList list;
    selection.ListSelectedArchive(list);
    EXPECT_EQ(list, (NameList{"a.jpg", "b.bmp", "d"}));
}

// Before anything is selected there is no archive to list, and the list
// stays as it was.
TEST_F(ContentSelectionTest, ListingBeforeAnySelectionIsFileNotFound) {
    NameList list{"kept"};
    EXPECT_THAT([&] { selection.ListSelectedArchive(list); },
                ThrowsInOutError(ENOENT, "File not found"));
    EXPECT_EQ(list, NameList{"kept"});
}

TEST_F(ContentSelectionTest, AMissingArchiveReadsTheOneSelectedBefore) {
    unlink(At("install/bg.ar").c_str());
    selection.PickPicture({"b.bmp"});
    EXPECT_EQ(selection.PickBackground({"a.jpg"}), Work("a.jpg"));
    EXPECT_EQ(ReadFile(Work("a.jpg")), "picture a");
}

TEST_F(ContentSelectionTest, AFailedExtractionKeepsTheState) {
    mkdir(Work("d").c_str(), 0700);  // the entry "d" cannot be written over a folder
    selection.PickedCustomPicture = true;
    EXPECT_THROW(selection.PickPicture({"d"}), EInOutError);
    EXPECT_TRUE(selection.PickedCustomPicture);
    selection.CurrentSongFile = Work("s1.wav");
    WriteFile(At("install/music.ar"), Entry("d", "song d"));
    EXPECT_THROW(selection.PickSong({"d"}), EInOutError);
    EXPECT_EQ(selection.CurrentSongFile, Work("s1.wav"));
}

}  // namespace
