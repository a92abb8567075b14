// The runtime folder of a program started without one: the system's folder
// for the user where it is as the system makes it, else one of its own that
// only the process that made it removes; and the instance lock stays where
// a program without a runtime folder always kept it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "system/InstanceLock.h"
#include "system/RuntimeFolder.h"
#include "tests/common/PrivateHome.h"

namespace fs = std::filesystem;

namespace {

std::string Runtime() {
    const char* value = std::getenv("XDG_RUNTIME_DIR");
    return value ? value : "";
}

mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A scratch folder with TMPDIR and the system's users' folders ("users") in
// it; the program's variables are put back afterwards and start unset.
class RuntimeFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name :
             {"XDG_RUNTIME_DIR", RuntimeFolder::kNamedVariable, RuntimeFolder::kMakerVariable}) {
            unsetenv(name);
        }
        fs::create_directory(users_);
    }

    PrivateHome home_{"runtime-folder",
                      {{"TMPDIR", "tmp"},
                       {"XDG_RUNTIME_DIR"},
                       {RuntimeFolder::kNamedVariable},
                       {RuntimeFolder::kMakerVariable}}};
    const fs::path users_ = fs::path(home_.Path()) / "users";
    const fs::path mine_ = users_ / std::to_string(getuid());
};

TEST_F(RuntimeFolderTest, TakesTheUsersFolderOnlyAsTheSystemMakesIt) {
    // kind: 'd' a folder of that mode, 'l' a link to such a folder, '-' none.
    struct Case {
        const char* what;
        char kind;
        fs::perms mode;
        bool taken;
    };
    const Case cases[] = {
        {.what = "a 0700 folder", .kind = 'd', .mode = fs::perms::owner_all, .taken = true},
        {.what = "a folder others may read",
         .kind = 'd',
         .mode = fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read,
         .taken = false},
        {.what = "a link to a 0700 folder",
         .kind = 'l',
         .mode = fs::perms::owner_all,
         .taken = false},
        {.what = "no folder", .kind = '-', .mode = fs::perms::none, .taken = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(mine_);
        unsetenv("XDG_RUNTIME_DIR");
        if (c.kind != '-') {
            const fs::path folder = c.kind == 'l' ? users_ / "elsewhere" : mine_;
            fs::create_directory(folder);
            fs::permissions(folder, c.mode);
            if (c.kind == 'l') fs::create_directory_symlink(folder, mine_);
        }
        std::string made;
        {
            RuntimeFolder folder(users_);
            made = folder.MadeFolder();
            EXPECT_EQ(RuntimeFolder::NamedByProgram(), !c.taken);
            if (c.taken) {
                EXPECT_EQ(Runtime(), mine_.string());
                EXPECT_EQ(made, "");
            } else {
                // A folder of its own under TMPDIR, the user's alone.
                EXPECT_EQ(Runtime(), made);
                EXPECT_EQ(fs::path(made).parent_path(), fs::path(home_.Path()) / "tmp");
                EXPECT_EQ(ModeOf(made), 0700u);
                std::ofstream(made + "/left-by-a-library") << "x";
                fs::create_directory(made + "/dbus-1");
            }
        }
        if (c.taken) {
            EXPECT_TRUE(fs::is_directory(mine_));  // the system's, never removed
        } else {
            EXPECT_FALSE(fs::exists(made)) << made;
        }
        fs::remove_all(users_ / "elsewhere");
    }
}

TEST_F(RuntimeFolderTest, AGivenFolderIsLeftAsItIs) {
    const std::string given = home_.Path() + "/given";
    fs::create_directory(given);
    setenv("XDG_RUNTIME_DIR", given.c_str(), 1);
    {
        RuntimeFolder folder(users_);
        EXPECT_EQ(folder.MadeFolder(), "");
        EXPECT_EQ(Runtime(), given);
        EXPECT_FALSE(RuntimeFolder::NamedByProgram());
        EXPECT_EQ(InstanceLock::Path(), given + "/TavrinsNirraScreenSaver.lock");
    }
    EXPECT_TRUE(fs::is_directory(given));
}

// In the system's folder of the user's the locks live as in any session,
// where the runs started with that folder meet them; a folder made for one
// process holds none, and they stay where a run started without a runtime
// folder always kept them.
TEST_F(RuntimeFolderTest, TheLocksLiveInTheSystemsFolderOrStayWhereTheyWere) {
    const std::string without = InstanceLock::Path();
    EXPECT_EQ(without, "/tmp/TavrinsNirraScreenSaver-" + std::to_string(getuid()) + ".lock");
    for (bool system : {true, false}) {
        SCOPED_TRACE(system ? "the system's folder" : "a folder of its own");
        unsetenv("XDG_RUNTIME_DIR");
        fs::remove_all(mine_);
        if (system) {
            fs::create_directory(mine_);
            fs::permissions(mine_, fs::perms::owner_all);
        }
        RuntimeFolder folder(users_);
        const std::string music = InstanceLock::PathOf("TavrinsNirraScreenSaverMusic");
        if (system) {
            EXPECT_EQ(InstanceLock::Path(), mine_.string() + "/TavrinsNirraScreenSaver.lock");
            EXPECT_EQ(music, mine_.string() + "/TavrinsNirraScreenSaverMusic.lock");
        } else {
            EXPECT_EQ(InstanceLock::Path(), without);
            EXPECT_EQ(music,
                      "/tmp/TavrinsNirraScreenSaverMusic-" + std::to_string(getuid()) + ".lock");
        }
    }
}

// The saver executes the lock holder in its own process and the holder
// starts savers as its children: the process that made the folder takes it
// over after its exec and removes it; a child never does.
TEST_F(RuntimeFolderTest, OnlyTheProcessThatMadeTheFolderRemovesIt) {
    // What the saver made before it executed the holder: its destructor
    // never ran there, and runs here only once the folder has gone.
    auto* beforeExec = new RuntimeFolder(users_);
    const std::string made = beforeExec->MadeFolder();
    ASSERT_NE(made, "");
    const pid_t child = fork();
    if (child == 0) {
        // A saver the holder started: the folder is there and not its own.
        bool ok;
        {
            RuntimeFolder folder(users_);
            ok = folder.MadeFolder().empty() && Runtime() == made;
        }
        _exit(ok && fs::is_directory(made) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(fs::is_directory(made)) << "a child removed its parent's folder";
    {
        RuntimeFolder afterExec(users_);
        EXPECT_EQ(afterExec.MadeFolder(), made);
    }
    EXPECT_FALSE(fs::exists(made));
    delete beforeExec;
}

}  // namespace
