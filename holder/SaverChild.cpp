/*
 * Runs one child process through fork and exec and keeps two independent ends of it: the socket
 * and the process id. The socket is non-blocking and the wait uses WNOHANG, so a caller can poll
 * both without being held up. A socket that has ended leaves the process to be reaped, and reaping
 * leaves the socket open, so last messages can still be read.
 */
#include "holder/SaverChild.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "holder/SignalEvents.h"
#include "system/InstanceLock.h"

SaverChild::~SaverChild() {
    CloseSocket();
}

// Overwrites pid_ without waiting, so the previous run must have been reaped first.
bool SaverChild::Start(InstanceLock& lock) {
    CloseSocket();
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return false;
    const pid_t pid = fork();
    if (pid < 0) {
        close(pair[0]);
        close(pair[1]);
        return false;
    }
    if (pid == 0) {
        // The child: only its end of the pair and the lock cross the exec.
        SignalEvents::UnblockInChild();
        fcntl(pair[1], F_SETFD, 0);
        setenv(kHolderSocketVariable, std::to_string(pair[1]).c_str(), 1);
        lock.PassOnExec();
        unsetenv("XSS_SLEEP_LOCK_FD");
        execl(program_.c_str(), program_.c_str(), "/S", static_cast<char*>(nullptr));
        // _exit skips the exit handlers and stdio buffers copied from the parent.
        _exit(127);
    }
    // While the parent kept this end open, its reads would never see the child's end of file.
    close(pair[1]);
    folder_.clear();
    readingFolder_ = false;
    fcntl(pair[0], F_SETFL, O_NONBLOCK);
    socket_ = pair[0];
    pid_ = pid;
    return true;
}

long SaverChild::ReadSome(char* buffer, unsigned long size) {
    if (socket_ < 0) return -1;
    for (;;) {
        const ssize_t count = read(socket_, buffer, size);
        if (count >= 0) return count;
        if (errno == EINTR) continue;
        // Nothing yet; a reset connection is an end like any other.
        return errno == EAGAIN || errno == EWOULDBLOCK ? -1 : 0;
    }
}

bool SaverChild::TakeFolderByte(char byte) {
    // Bytes beyond 4096 are dropped but still consumed, so none is taken for a message.
    if (byte == '\0') return false;
    // A path longer than any the system makes is no folder of ours.
    if (folder_.size() < 4096) folder_ += byte;
    return true;
}

void SaverChild::Send(HolderMessage message) {
    if (socket_ < 0) return;
    const char byte = static_cast<char>(message);
    (void)!send(socket_, &byte, 1, MSG_NOSIGNAL);
}

void SaverChild::Signal(int signal) {
    // kill with 0 would signal the holder's whole process group.
    if (pid_ > 0) kill(pid_, signal);
}

bool SaverChild::Reap(int& status) {
    if (pid_ <= 0) return false;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    pid_ = 0;
    return true;
}

void SaverChild::CloseSocket() {
    if (socket_ >= 0) close(socket_);
    socket_ = -1;
}
