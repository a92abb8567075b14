#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "system/InstanceLock.h"
#include "tests/common/PrivateHome.h"

namespace {

// Gives each test its own runtime directory, so the lock file is private.
class InstanceLockTest : public ::testing::Test {
protected:
    // Forks a child that takes the lock and then waits to be killed.
    pid_t StartHolder() {
        int ready[2];
        EXPECT_EQ(pipe(ready), 0);
        pid_t pid = fork();
        if (pid == 0) {
            InstanceLock lock;
            char ok = lock.Acquire() == InstanceLock::Result::Acquired ? 'y' : 'n';
            (void)!write(ready[1], &ok, 1);
            pause();
            _exit(0);
        }
        char ok = 0;
        EXPECT_EQ(read(ready[0], &ok, 1), 1);
        EXPECT_EQ(ok, 'y');
        close(ready[0]);
        close(ready[1]);
        return pid;
    }

    PrivateHome home_{"lock", {{"XDG_RUNTIME_DIR"}}};
};

TEST_F(InstanceLockTest, SecondHolderIsRefusedUntilTheFirstIsKilled) {
    pid_t holder = StartHolder();
    {
        InstanceLock second;
        EXPECT_EQ(second.Acquire(), InstanceLock::Result::AlreadyHeld);
    }
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    InstanceLock after;
    EXPECT_EQ(after.Acquire(), InstanceLock::Result::Acquired);
}

TEST_F(InstanceLockTest, LockFileLivesInTheRuntimeDirectory) {
    EXPECT_EQ(InstanceLock::Path(), home_.Path() + "/TavrinsNirraScreenSaver.lock");
}

// The lock of the one hosted run that plays music: a file of its own, taken
// while the instance lock is held elsewhere, and held against a second
// taker of the same name.
TEST_F(InstanceLockTest, ALockOfAnotherNameIsOneOfItsOwn) {
    pid_t holder = StartHolder();
    InstanceLock music("TavrinsNirraScreenSaverMusic");
    EXPECT_EQ(music.Acquire(), InstanceLock::Result::Acquired);
    InstanceLock secondMusic("TavrinsNirraScreenSaverMusic");
    EXPECT_EQ(secondMusic.Acquire(), InstanceLock::Result::AlreadyHeld);
    EXPECT_TRUE(std::filesystem::exists(home_.Path() + "/TavrinsNirraScreenSaverMusic.lock"));
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
}

TEST_F(InstanceLockTest, ALinkAtTheLockPathIsNotFollowed) {
    std::filesystem::create_symlink(home_.Path() + "/elsewhere", InstanceLock::Path());
    InstanceLock lock;
    EXPECT_EQ(lock.Acquire(), InstanceLock::Result::Failed);
    EXPECT_FALSE(std::filesystem::exists(home_.Path() + "/elsewhere"));
}

}  // namespace
