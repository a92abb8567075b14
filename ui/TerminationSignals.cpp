#include "ui/TerminationSignals.h"

#include <csignal>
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

}  // namespace

TerminationSignals::TerminationSignals() {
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
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
}

TerminationSignals::~TerminationSignals() {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        std::signal(signal, SIG_DFL);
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
