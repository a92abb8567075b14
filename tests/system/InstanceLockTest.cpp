#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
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

// A saver started by the lock holder inherits the holder's lock: the
// descriptor named in NIRRA_INSTANCE_LOCK_FD is taken over only when it is
// the held lock itself; anything else falls back to taking the lock anew,
// which the holder's lock refuses.
struct InheritCase {
    const char* name;
    // What the environment names, given the holder's lock descriptor.
    std::function<std::string(int lockFd)> named;
    InstanceLock::Result result;
};

class InheritTest : public InstanceLockTest, public ::testing::WithParamInterface<InheritCase> {};

// Runs `child` in a forked process; its return value is the exit code.
int InChild(const std::function<int()>& child) {
    const pid_t pid = fork();
    if (pid == 0) _exit(child());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The descriptor a freshly taken lock holds, found by its path.
int DescriptorOf(const std::string& path) {
    for (int fd = 3; fd < 1024; ++fd) {
        char target[4096] = {};
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
        if (length > 0 && std::string(target, static_cast<size_t>(length)) == path) return fd;
    }
    return -1;
}

TEST_P(InheritTest, TakesOverOnlyTheHeldLock) {
    const InheritCase& c = GetParam();
    InstanceLock holder;
    ASSERT_EQ(holder.Acquire(), InstanceLock::Result::Acquired);
    const int lockFd = DescriptorOf(std::filesystem::canonical(InstanceLock::Path()));
    ASSERT_GE(lockFd, 3);
    const int result = InChild([&] {
        setenv(InstanceLock::kInheritedVariable, c.named(lockFd).c_str(), 1);
        InstanceLock inherited;
        const InstanceLock::Result got = inherited.AcquireOrInherit();
        const bool variableGone = std::getenv(InstanceLock::kInheritedVariable) == nullptr;
        _exit(variableGone ? static_cast<int>(got) : 99);
        return 0;
    });
    EXPECT_EQ(result, static_cast<int>(c.result));
}

INSTANTIATE_TEST_SUITE_P(
    InstanceLock, InheritTest,
    ::testing::Values(
        InheritCase{.name = "TheHeldLock",
                    .named = [](int fd) { return std::to_string(fd); },
                    .result = InstanceLock::Result::Acquired},
        InheritCase{.name = "AnotherFile",
                    .named = [](int) { return std::to_string(open("/dev/null", O_RDONLY)); },
                    .result = InstanceLock::Result::AlreadyHeld},
        InheritCase{
            .name = "TheLockFileOpenedAnew",
            .named = [](int) { return std::to_string(open(InstanceLock::Path().c_str(), O_RDWR)); },
            .result = InstanceLock::Result::AlreadyHeld},
        InheritCase{.name = "NoDescriptor",
                    .named = [](int) { return std::string("999"); },
                    .result = InstanceLock::Result::AlreadyHeld},
        InheritCase{.name = "NoNumber",
                    .named = [](int fd) { return std::to_string(fd) + "x"; },
                    .result = InstanceLock::Result::AlreadyHeld}),
    [](const auto& info) { return std::string(info.param.name); });

// What a program executed after PassOnExec (and after KeepFromExec) finds:
// the variable and the open lock file, or neither.
std::string SeenAfterExec(bool keep) {
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    InstanceLock lock;
    EXPECT_EQ(lock.Acquire(), InstanceLock::Result::Acquired);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        lock.PassOnExec();
        if (keep) lock.KeepFromExec();
        execl("/bin/sh", "sh", "-c",
              "echo \"${NIRRA_INSTANCE_LOCK_FD:-none}\"; "
              "readlink \"/proc/$$/fd/${NIRRA_INSTANCE_LOCK_FD:-}\" || echo closed",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string seen;
    char buffer[512];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        seen.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    waitpid(pid, nullptr, 0);
    return seen;
}

TEST_F(InstanceLockTest, PassOnExecHandsTheLockToTheNextProgramAndKeepFromExecTakesItBack) {
    const std::string passed = SeenAfterExec(false);
    EXPECT_NE(passed.find(std::filesystem::canonical(InstanceLock::Path()).string()),
              std::string::npos)
        << passed;
    EXPECT_EQ(SeenAfterExec(true), "none\nclosed\n");
}

}  // namespace
