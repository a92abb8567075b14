/*
 * Turns four signals into data read from a descriptor: the constructor blocks them, Take collects
 * them, and the destructor unblocks them.
 */
#include "lock/SignalEvents.h"

#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

sigset_t HandledSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGCHLD, SIGTERM, SIGINT, SIGHUP}) sigaddset(&set, signal);
    return set;
}

}  // namespace

SignalEvents::SignalEvents() {
    const sigset_t set = HandledSignals();
    // An unblocked signal would take its usual action instead of waiting for the descriptor.
    sigprocmask(SIG_BLOCK, &set, nullptr);
    fd_ = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
}

SignalEvents::~SignalEvents() {
    if (fd_ >= 0) close(fd_);
    const sigset_t set = HandledSignals();
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

std::vector<int> SignalEvents::Take() {
    std::vector<int> signals;
    signalfd_siginfo info{};
    // Pending signals of one kind merge, so one SIGCHLD may stand for several ended children.
    while (fd_ >= 0 && read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        signals.push_back(static_cast<int>(info.ssi_signo));
    }
    return signals;
}

// The blocked mask survives fork and exec, so without this the started program would not receive
// SIGTERM.
void SignalEvents::UnblockInChild() {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}
