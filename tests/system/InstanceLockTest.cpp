#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "system/InstanceLock.h"

namespace {

// Gives each test its own runtime directory, so the lock file is private.
class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/nirra-lock-XXXXXX";
        dir_ = mkdtemp(pattern);
        setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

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

    std::string dir_;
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
    EXPECT_EQ(InstanceLock::Path(), dir_ + "/TavrinsNirraScreenSaver.lock");
}

TEST_F(InstanceLockTest, ALinkAtTheLockPathIsNotFollowed) {
    std::filesystem::create_symlink(dir_ + "/elsewhere", InstanceLock::Path());
    InstanceLock lock;
    EXPECT_EQ(lock.Acquire(), InstanceLock::Result::Failed);
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/elsewhere"));
}

}  // namespace
