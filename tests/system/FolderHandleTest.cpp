#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "system/FolderHandle.h"
#include "tests/common/PrivateHome.h"
#include "tests/common/ThrowsError.h"

namespace fs = std::filesystem;

namespace {

// A folder "work" to hold open, inside a private folder that also holds the
// user's own files.
class FolderHandleTest : public ::testing::Test {
protected:
    FolderHandleTest() { fs::create_directory(work_); }

    static void Write(const fs::path& path, const std::string& text) {
        std::ofstream(path) << text;
    }
    static std::string Read(const fs::path& path) {
        std::ostringstream text;
        text << std::ifstream(path).rdbuf();
        return text.str();
    }

    PrivateHome home_{"folder"};
    const fs::path work_ = fs::path(home_.Path()) / "work";
};

// Each name that is no plain file name points at a file of the user's: the
// folder neither sees it, nor makes, empties or removes it.
TEST_F(FolderHandleTest, NamesThatAreNoPlainFileNameReachNothing) {
    fs::create_directory(work_ / "sub");
    const fs::path own = fs::path(home_.Path()) / "own.jpg";
    const struct {
        std::string name;
        fs::path pointsAt;
    } cases[] = {
        {.name = "../own.jpg", .pointsAt = own},
        {.name = own.string(), .pointsAt = own},
        {.name = "sub/own.jpg", .pointsAt = work_ / "sub" / "own.jpg"},
        {.name = "..", .pointsAt = ""},
        {.name = ".", .pointsAt = ""},
        {.name = "", .pointsAt = ""},
    };
    const FolderHandle folder(work_.string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.pointsAt.empty()) {
            Write(c.pointsAt, "mine");
        }
        EXPECT_FALSE(folder.HoldsRegularFile(c.name));
        EXPECT_EQ(folder.RemoveFile(c.name), 0);
        EXPECT_THAT([&] { folder.CreateFile(c.name); }, ThrowsInOutError(EINVAL, "I/O error 22"));
        if (!c.pointsAt.empty()) {
            EXPECT_EQ(Read(c.pointsAt), "mine");
        }
    }
    EXPECT_TRUE(fs::is_directory(work_ / "sub"));
}

// Only a regular file directly in the folder counts and is removed: a link
// goes nowhere, and neither it nor what it points at is removed.
TEST_F(FolderHandleTest, OnlyItsOwnRegularFilesAreSeenAndRemoved) {
    const fs::path own = fs::path(home_.Path()) / "own.jpg";
    Write(own, "mine");
    Write(work_ / "a.jpg", "extracted");
    fs::create_symlink(own, work_ / "link.jpg");
    fs::create_directory(work_ / "d");
    const struct {
        const char* name;
        bool held;
        bool staysAfterRemoval;
    } cases[] = {
        {.name = "a.jpg", .held = true, .staysAfterRemoval = false},
        {.name = "link.jpg", .held = false, .staysAfterRemoval = true},
        {.name = "d", .held = false, .staysAfterRemoval = true},
        {.name = "none.jpg", .held = false, .staysAfterRemoval = false},
    };
    const FolderHandle folder(work_.string());
    EXPECT_EQ(folder.OpenError(), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(folder.HoldsRegularFile(c.name), c.held);
        EXPECT_EQ(folder.RemoveFile(c.name), 0);
        EXPECT_EQ(fs::exists(fs::symlink_status(work_ / c.name)), c.staysAfterRemoval);
    }
    EXPECT_EQ(Read(own), "mine");
}

// A folder that cannot be opened holds nothing and removes nothing; making
// a file in it says why.
TEST_F(FolderHandleTest, AFolderThatCannotBeOpened) {
    const FolderHandle folder((work_ / "gone").string());
    EXPECT_EQ(folder.OpenError(), ENOENT);
    EXPECT_FALSE(folder.HoldsRegularFile("a.jpg"));
    EXPECT_EQ(folder.RemoveFile("a.jpg"), 0);
    EXPECT_THAT([&] { folder.CreateFile("a.jpg"); }, ThrowsInOutError(ENOENT, "File not found"));
}

}  // namespace
