#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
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
        {.label = "runtime directory",
         .runtime = scratch_ / "runtime",
         .tmp = scratch_ / "tmp",
         .parent = scratch_ / "runtime"},
        {.label = "no runtime directory",
         .runtime = std::nullopt,
         .tmp = scratch_ / "tmp",
         .parent = scratch_ / "tmp"},
        {.label = "runtime directory missing",
         .runtime = scratch_ / "gone",
         .tmp = scratch_ / "tmp",
         .parent = scratch_ / "tmp"},
        {.label = "neither", .runtime = std::nullopt, .tmp = std::nullopt, .parent = "/tmp"},
        {.label = "both empty", .runtime = "", .tmp = "", .parent = "/tmp"},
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

// The folder carries its process's id, so that a later run can tell a
// folder left behind from one in use.
TEST_F(PrivateWorkDirTest, ItsNameCarriesItsProcessId) {
    Set("XDG_RUNTIME_DIR", scratch_ / "runtime");
    PrivateWorkDir dir;
    const std::string name = fs::path(dir.Path()).filename();
    const std::string start = "nirra-saver-" + std::to_string(getpid()) + "-";
    EXPECT_EQ(name.substr(0, start.size()), start);
    EXPECT_EQ(name.size(), start.size() + 6);
}

// The id of a process that has ended.
pid_t GoneProcess() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// A child that holds the lock of `folder` until the test lets it go.
class LockHolder {
public:
    explicit LockHolder(const fs::path& folder) {
        int ready[2];
        EXPECT_EQ(pipe(ready), 0);
        EXPECT_EQ(pipe(release_), 0);
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(release_[1]);  // so that the test's close ends the read below
            const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
            char byte = flock(fd, LOCK_EX) == 0 ? 1 : 0;
            (void)!write(ready[1], &byte, 1);
            (void)!read(release_[0], &byte, 1);
            _exit(0);
        }
        close(ready[1]);
        close(release_[0]);
        char byte = 0;
        EXPECT_EQ(read(ready[0], &byte, 1), 1);
        EXPECT_EQ(byte, 1) << "the child holds the lock";
        close(ready[0]);
    }
    ~LockHolder() {
        close(release_[1]);
        waitpid(pid_, nullptr, 0);
    }

private:
    pid_t pid_ = -1;
    int release_[2] = {-1, -1};
};

// A run removes the folders that runs left behind in its own runtime folder:
// only folders, not links, of its own naming and its own user, whose process
// is gone and whose lock nobody holds. Links inside are removed, never what
// they point at.
TEST_F(PrivateWorkDirTest, RemovesTheFoldersOfRunsThatAreGone) {
    Set("XDG_RUNTIME_DIR", scratch_ / "runtime");
    const fs::path runtime = scratch_ / "runtime";
    const std::string gone = "nirra-saver-" + std::to_string(GoneProcess()) + "-";
    const std::string own = "nirra-saver-" + std::to_string(getpid()) + "-";
    fs::create_directory(scratch_ / "keep");
    std::ofstream(scratch_ / "keep" / "song.mp3") << "the user's";
    enum Kind { Folder, Link, File, ForeignFolder };
    const struct {
        fs::path path;
        Kind kind;
        bool removed;
    } cases[] = {
        {.path = runtime / (gone + "AbC123"), .kind = Folder, .removed = true},
        {.path = runtime / (own + "AbC123"), .kind = Folder, .removed = false},  // a live process
        // its lock is held
        {.path = runtime / (gone + "Locked"), .kind = Folder, .removed = false},
        {.path = runtime / (gone + "LinkEd"), .kind = Link, .removed = false},  // never followed
        {.path = runtime / (gone + "PlainF"), .kind = File, .removed = false},
        {.path = runtime / (gone + "Other1"), .kind = ForeignFolder, .removed = false},
        // another naming
        {.path = runtime / "nirra-saver-AbC123", .kind = Folder, .removed = false},
        {.path = runtime / (gone + "AbC12"), .kind = Folder, .removed = false},
        {.path = runtime / (gone + "AbC1234"), .kind = Folder, .removed = false},
        // another parent
        {.path = scratch_ / "tmp" / (gone + "AbC123"), .kind = Folder, .removed = false},
    };
    for (const auto& c : cases) {
        switch (c.kind) {
        case Folder:
        case ForeignFolder:
            fs::create_directories(c.path / "sub");
            std::ofstream(c.path / "sub" / "song.wav") << "extracted";
            fs::create_symlink(scratch_ / "keep" / "song.mp3", c.path / "song.mp3");
            fs::create_directory_symlink(scratch_ / "keep", c.path / "sub" / "keep");
            if (c.kind == ForeignFolder) {
                ASSERT_EQ(chown(c.path.c_str(), geteuid() + 1, -1), 0);
            }
            break;
        case Link: fs::create_directory_symlink(scratch_ / "keep", c.path); break;
        case File: std::ofstream(c.path) << "a file"; break;
        }
    }
    {
        LockHolder holder(runtime / (gone + "Locked"));
        PrivateWorkDir dir;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.path.filename());
            EXPECT_EQ(fs::exists(fs::symlink_status(c.path)), !c.removed);
        }
    }
    EXPECT_EQ(fs::file_size(scratch_ / "keep" / "song.mp3"), 10u);
    PrivateWorkDir next;
    EXPECT_FALSE(fs::exists(runtime / (gone + "Locked"))) << "the lock went with its holder";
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
    const fs::path left = makeFolder("nirra-saver-4242-AbC123", fs::perms::owner_all);
    const fs::path open = makeFolder("nirra-saver-4242-Open12", fs::perms::owner_all |
                                                                    fs::perms::group_read |
                                                                    fs::perms::group_exec);
    const fs::path other = makeFolder("nirra-saver-4242-longer-name", fs::perms::owner_all);
    fs::create_directory_symlink(left, runtime / "nirra-saver-4242-Link12");
    for (const fs::path& path :
         {open, other, runtime / "nirra-saver-4242-Link12", fs::path("nirra-saver-4242-AbC123")}) {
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
