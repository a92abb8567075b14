#pragma once
// A private Xvfb for the benchmarks and tests that need a real X server:
// started on a free display number, with DISPLAY pointed at it, stopped on
// destruction.
// It never resets: a server whose last client leaves otherwise starts over,
// and a program started in that moment (the next round's saver) finds no
// display.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

class PrivateXvfb {
public:
    // `screen` as Xvfb takes it, e.g. "1024x768x24". Started() tells whether
    // the server came up.
    explicit PrivateXvfb(const std::string& screen) {
        char file[] = "/tmp/nirra-bench-xvfb-XXXXXX";
        const int fd = mkstemp(file);
        if (fd < 0) return;
        unlink(file);
        pid_ = fork();
        if (pid_ == 0) {
            const std::string fdText = std::to_string(fd);
            execlp("Xvfb", "Xvfb", "-displayfd", fdText.c_str(), "-screen", "0", screen.c_str(),
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        // Xvfb writes the display number it chose once it is ready.
        char number[32] = {};
        for (int tries = 0; tries < 100 && pread(fd, number, sizeof number - 1, 0) <= 0; ++tries) {
            usleep(100 * 1000);
        }
        close(fd);
        if (number[0] == 0) return;
        setenv("DISPLAY", (":" + std::string(number, std::strcspn(number, "\n"))).c_str(), 1);
        unsetenv("QT_QPA_PLATFORM");
        started_ = true;
    }
    ~PrivateXvfb() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    PrivateXvfb(const PrivateXvfb&) = delete;
    PrivateXvfb& operator=(const PrivateXvfb&) = delete;

    bool Started() const { return started_; }
    // The server's process, for measuring what it costs.
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = 0;
    bool started_ = false;
};
