#pragma once
// Turns every signal whose default action would end the program into an
// orderly end of the message loop, so that a saver stopped by the desktop's
// idle watcher, a logout, a user's kill or a resource limit still frees its
// windows and removes its private working directory. The program then ends
// as when SIGTERM ends it: exit code 0 from a running loop, 1 from the
// start-up's error box.
//
// The signals: SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
// SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO, SIGPWR, SIGSTKFLT and the
// real-time signals. A signal that already has a handler of its own (a
// profiler's SIGPROF, say) keeps it.
//
// SIGPIPE is ignored instead, for good: a write to a closed pipe or
// connection then fails where it is made, with EPIPE, and is handled there.
// The faults (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS)
// keep their default: the program cannot go on after one, and the next run
// removes the folder it leaves behind (PrivateWorkDir).
#include <QObject>
#include <QSocketNotifier>

#include <csignal>
#include <memory>
#include <utility>
#include <vector>

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; the application must exist.
    TerminationSignals();
    // Gives each signal taken its earlier action back.
    ~TerminationSignals() override;

private:
    void OnSignal();

    int pipe_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
    // Each signal taken, with the action it had before.
    std::vector<std::pair<int, struct sigaction>> taken_;
};
