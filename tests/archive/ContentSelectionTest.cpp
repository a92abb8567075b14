#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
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

namespace fs = std::filesystem;

// `path` as a message shows it on one line: each slash as \x2f.
std::string SlashesShown(const std::string& path) {
    std::string shown;
    for (char c : path) {
        shown += c == '/' ? std::string("\\x2f") : std::string(1, c);
    }
    return shown;
}

// A run in a private folder: three small archives in "install", the run's
// working folder "work", and a folder "own" for the user's own pictures.
class ContentSelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* folder : {"install", "work", "own"}) {
            mkdir(At(folder).c_str(), 0700);
        }
        WriteFile(At("install/pics.ar"), Entry("a.jpg", "picture a") + Entry("b.bmp", "picture b") +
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
    EXPECT_EQ(selection.PickPicture({own}, 0), own);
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
    EXPECT_EQ(selection.PickPicture({gone}, 0), gone);
    EXPECT_FALSE(selection.PickedCustomPicture);
    EXPECT_EQ(ReadFile(gone), std::nullopt);
}

// Names that are no plain file name, each pointing at a file of the user's:
// whichever archive lists them, the pick fails as a file that cannot be
// opened, naming the name on one line, and nothing is extracted, taken for a
// picture of the user's own or deleted. A full path is the user's own only
// after the archive's names.
TEST_F(ContentSelectionTest, ANameThatIsNoPlainFileNameIsAFileThatCannotBeOpened) {
    mkdir(Work("sub").c_str(), 0700);
    const std::string own = At("own/x.jpg");
    const std::string zero("x\0.jpg", 6);
    struct Case {
        std::string name;
        std::string usersFile;  // where the name points
        std::string shown;      // in the message
    };
    const std::vector<Case> cases = {
        {.name = "../x.jpg", .usersFile = At("x.jpg"), .shown = "..\\x2fx.jpg"},
        {.name = own, .usersFile = own, .shown = SlashesShown(own)},
        {.name = "sub/x.jpg", .usersFile = Work("sub/x.jpg"), .shown = "sub\\x2fx.jpg"},
        {.name = "..", .usersFile = At("x.jpg"), .shown = ".."},
        {.name = zero, .usersFile = "", .shown = "x\\x00.jpg"},
    };
    std::string archive;
    for (const Case& c : cases) {
        archive += c.name.size() <= 12 ? Entry(c.name, "not the user's") : "";
        if (!c.usersFile.empty()) {
            WriteFile(c.usersFile, "mine");
        }
    }
    for (const char* name : {"pics.ar", "bg.ar", "music.ar"}) {
        WriteFile(At("install/") + name, archive);
    }
    struct Pick {
        const char* archive;
        std::function<std::string(const NameList&)> pick;
    };
    const std::vector<Pick> picks = {
        {.archive = "pics.ar",
         .pick = [&](const NameList& list) { return selection.PickPicture(list); }},
        {.archive = "bg.ar",
         .pick = [&](const NameList& list) { return selection.PickBackground(list); }},
        {.archive = "music.ar",
         .pick = [&](const NameList& list) { return selection.PickSong(list); }},
    };
    for (const Pick& pick : picks) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(pick.archive) + " " + c.shown);
            const std::string message = "Cannot open file \"" + Work(c.shown) +
                                        "\". Invalid argument";
            EXPECT_THAT([&] { pick.pick({c.name}); }, ThrowsError("EFOpenError", message));
            EXPECT_FALSE(selection.PickedCustomPicture);
            EXPECT_EQ(selection.CurrentSongFile, "");
            // The paths a name would have made, deleted as the saver deletes
            // its extracted files.
            for (const std::string& path : {Work(c.name), c.name}) {
                selection.DeleteTempPicture(path);
                EXPECT_EQ(selection.DeleteExtractedFile(path), 0);
            }
            if (!c.usersFile.empty()) {
                EXPECT_EQ(ReadFile(c.usersFile), "mine");
            }
        }
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(Work("")), fs::directory_iterator()), 1)
        << "nothing but the folder \"sub\" in the working folder";
    EXPECT_EQ(selection.PickPicture({own}, 0), own)
        << "listed after the entry names, it is the user's own";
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
        {.label = "picture",
         .run = [&] { selection.PickPicture({}); },
         .archive = selection.PicturesArchive},
        {.label = "background",
         .run = [&] { selection.PickBackground({}); },
         .archive = selection.BackgroundsArchive},
        {.label = "song",
         .run = [&] { selection.PickSong({}); },
         .archive = selection.SongsArchive},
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

TEST_F(ContentSelectionTest, AMissingSongArchiveIsNamedAndNoOtherServesTheSongs) {
    unlink(At("install/music.ar").c_str());
    selection.PickPicture({"b.bmp"});  // "pics.ar" stays selected
    EXPECT_THAT([&] { selection.PickSong({"a.jpg"}); },
                ThrowsError("EFOpenError", "Cannot open file \"" + At("install/music.ar") +
                                               "\". No such file or directory"));
    EXPECT_FALSE(std::filesystem::exists(Work("a.jpg")))
        << "a picture is never extracted as a song";
    EXPECT_EQ(selection.CurrentSongFile, "");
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
