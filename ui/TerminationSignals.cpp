#include "ui/TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include "ui/Application.h"

namespace {

int writeEnd = -1;

// Only async-signal-safe work here: one byte into the pipe.
void Handler(int) {
    char byte = 1;
    (void)!write(writeEnd, &byte, 1);
}

// Whether a signal's earlier `action` is a handler that another part of the
// process put there and relies on.
bool HasOwnHandler(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) != 0 ||
           (action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN);
}

// The signals whose default action ends the program, but for SIGPIPE and
// the faults.
std::vector<int> EndingSignals() {
    std::vector<int> ending = {SIGTERM,   SIGINT,  SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                               SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,   SIGPWR};
#ifdef SIGSTKFLT
    ending.push_back(SIGSTKFLT);
#endif
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
        ending.push_back(signal);
    }
    return ending;
}

}  // namespace

TerminationSignals::TerminationSignals() {
    // Whatever else happens, a closed pipe never ends the program.
    std::signal(SIGPIPE, SIG_IGN);
    if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;  // Without the pipe the signals keep their default action.
    }
    writeEnd = pipe_[1];
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignals::OnSignal);
    struct sigaction action {};
    action.sa_handler = Handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : EndingSignals()) {
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) == 0 && !HasOwnHandler(before) &&
            sigaction(signal, &action, nullptr) == 0) {
            taken_.emplace_back(signal, before);
        }
    }
}

TerminationSignals::~TerminationSignals() {
    for (const auto& [signal, before] : taken_) {
        sigaction(signal, &before, nullptr);
    }
    notifier_.reset();
    writeEnd = -1;
    if (pipe_[0] >= 0) close(pipe_[0]);
    if (pipe_[1] >= 0) close(pipe_[1]);
}

void TerminationSignals::OnSignal() {
    char buffer[16];
    while (read(pipe_[0], buffer, sizeof buffer) > 0) {
    }
    if (auto* app = Application::Instance()) {
        app->Terminate();
    }
}
