#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "system/PrivateWorkDir.h"
#include "tests/common/PrivateHome.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a scratch folder with a runtime and a temporary directory
// in it, and puts the environment and the current directory back afterwards.
class PrivateWorkDirTest : public ::testing::Test {
protected:
    void TearDown() override { fs::current_path(start_); }
    static void Set(const char* name, const std::optional<fs::path>& value) {
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }

    PrivateHome home_{"workdir-test", {{"XDG_RUNTIME_DIR", "runtime"}, {"TMPDIR", "tmp"}}};
    const fs::path scratch_ = home_.Path();
    const fs::path start_ = fs::current_path();
};

TEST_F(PrivateWorkDirTest, ChoosesItsParentInOrder) {
    struct Case {
        const char* label;
        std::optional<fs::path> runtime, tmp;
        fs::path parent;
    };
    const std::vector<Case> cases = {
        {"runtime directory", scratch_ / "runtime", scratch_ / "tmp", scratch_ / "runtime"},
        {"no runtime directory", std::nullopt, scratch_ / "tmp", scratch_ / "tmp"},
        {"runtime directory missing", scratch_ / "gone", scratch_ / "tmp", scratch_ / "tmp"},
        {"neither", std::nullopt, std::nullopt, "/tmp"},
        {"both empty", "", "", "/tmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Set("XDG_RUNTIME_DIR", c.runtime);
        Set("TMPDIR", c.tmp);
        PrivateWorkDir dir;
        EXPECT_EQ(fs::path(dir.Path()).parent_path(), c.parent);
        EXPECT_EQ(fs::current_path(), start_) << "the current directory never moves";
        struct stat info {};
        ASSERT_EQ(stat(dir.Path().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0700u);
    }
}

// Whatever the run left in the directory goes with it; what links inside
// point at stays, and the current directory is where it was all along.
TEST_F(PrivateWorkDirTest, RemovesItsContentButNothingLinksPointAt) {
    Set("XDG_RUNTIME_DIR", scratch_ / "runtime");
    fs::create_directory(scratch_ / "keep");
    std::ofstream(scratch_ / "keep" / "song.mp3") << "the user's";
    fs::path path;
    {
        PrivateWorkDir dir;
        path = dir.Path();
        std::ofstream(path / "a.jpg") << "extracted";
        fs::create_directories(path / "sub/deeper");
        std::ofstream(path / "sub/deeper/b.wav") << "x";
        fs::create_symlink(scratch_ / "keep" / "song.mp3", path / "song.mp3");
        fs::create_directory_symlink(scratch_ / "keep", path / "sub/keep");
        EXPECT_EQ(fs::current_path(), start_);
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
    EXPECT_EQ(fs::current_path(), start_);
    EXPECT_TRUE(fs::exists(scratch_ / "keep" / "song.mp3"));
    EXPECT_EQ(fs::file_size(scratch_ / "keep" / "song.mp3"), 10u);
}

TEST_F(PrivateWorkDirTest, TwoRunsGetDifferentDirectories) {
    Set("XDG_RUNTIME_DIR", scratch_ / "runtime");
    PrivateWorkDir first;
    PrivateWorkDir second;
    EXPECT_NE(first.Path(), second.Path());
}

// The path names the folder as the system does, with no link on the way,
// so that a full path built on it is the one the system reports.
TEST_F(PrivateWorkDirTest, ItsPathHasNoLinkOnTheWay) {
    fs::create_directory_symlink(scratch_ / "runtime", scratch_ / "link");
    Set("XDG_RUNTIME_DIR", scratch_ / "link");
    PrivateWorkDir dir;
    EXPECT_EQ(fs::path(dir.Path()).parent_path(), fs::canonical(scratch_ / "runtime"));
}

// The lock holder removes the folder of a saver that died, and nothing that
// only looks like one.
TEST_F(PrivateWorkDirTest, RemoveLeftBehindTakesOnlyASaversFolder) {
    const fs::path runtime = scratch_ / "runtime";
    std::ofstream(scratch_ / "outside.txt") << "the user's";
    auto makeFolder = [&](const std::string& name, fs::perms perms) {
        const fs::path folder = runtime / name;
        fs::create_directories(folder / "sub");
        std::ofstream(folder / "sub" / "picture.jpg") << "x";
        fs::create_symlink(scratch_ / "outside.txt", folder / "link");
        fs::permissions(folder, perms);
        return folder;
    };
    const fs::path left = makeFolder("nirra-saver-AbC123", fs::perms::owner_all);
    const fs::path open = makeFolder("nirra-saver-Open12", fs::perms::owner_all | fs::perms::group_read |
                                                                 fs::perms::group_exec);
    const fs::path other = makeFolder("nirra-saver-longer-name", fs::perms::owner_all);
    fs::create_directory_symlink(left, runtime / "nirra-saver-Link12");
    for (const fs::path& path : {open, other, runtime / "nirra-saver-Link12", fs::path("nirra-saver-AbC123")}) {
        SCOPED_TRACE(path);
        PrivateWorkDir::RemoveLeftBehind(path);
        EXPECT_TRUE(fs::exists(path.is_absolute() ? path : runtime / path));
    }
    EXPECT_TRUE(fs::exists(left / "sub" / "picture.jpg"));
    PrivateWorkDir::RemoveLeftBehind(left);
    EXPECT_FALSE(fs::exists(fs::symlink_status(left)));
    EXPECT_TRUE(fs::exists(scratch_ / "outside.txt"));
    PrivateWorkDir::RemoveLeftBehind("");
}

}  // namespace
