#pragma once
// The signals the holder acts on, read from a descriptor in its loop rather
// than handled where they strike: SIGCHLD (the saver ended) and SIGTERM,
// SIGINT and SIGHUP (end the lock in order, as an idle watcher or a logout
// asks). The signals are blocked while this object lives; the saver must
// get them unblocked (UnblockInChild) before it executes.
#include <vector>

class SignalEvents {
public:
    SignalEvents();
    ~SignalEvents();
    SignalEvents(const SignalEvents&) = delete;
    SignalEvents& operator=(const SignalEvents&) = delete;

    // The descriptor to poll for reading; -1 when none could be made.
    int Descriptor() const { return fd_; }
    // The signals that arrived since the last call, in order.
    std::vector<int> Take();

    // In a child between fork and exec: the signals are delivered as usual
    // again in the program it executes.
    static void UnblockInChild();

private:
    int fd_ = -1;
};
