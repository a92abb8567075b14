/*
 * Starts the saver with fork and exec, and follows it over a socket pair until it ends. ReadSome
 * delivers bytes for the message reader and keeps a passed X connection, while TakeNames stores
 * what the messages name. The socket's end and the process's end are noticed separately: the first
 * closes the socket, the second is collected by Reap, which must come before another Start, since
 * Start overwrites the process id.
 */
#include "lock/SaverChild.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "lock/SignalEvents.h"
#include "system/InstanceLock.h"
#include "system/SocketPeerOpen.h"

SaverChild::~SaverChild() {
    CloseSocket();
    LetDisplayConnectionGo();
}

bool SaverChild::Start(InstanceLock& lock) {
    CloseSocket();
    LetDisplayConnectionGo();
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
        // Clears close-on-exec on this end only; the holder's end keeps the flag and closes at the
        // exec.
        fcntl(pair[1], F_SETFD, 0);
        setenv(kHolderSocketVariable, std::to_string(pair[1]).c_str(), 1);
        lock.PassOnExec();
        unsetenv("XSS_SLEEP_LOCK_FD");
        execl(program_.c_str(), program_.c_str(), "/S", static_cast<char*>(nullptr));
        // Reached only when the exec failed. _exit skips the exit handlers and buffered output
        // copied from the holder.
        _exit(127);
    }
    // If the holder kept this end open, it would never see the end of the stream when the saver
    // dies.
    close(pair[1]);
    folder_.clear();
    reader_.Reset();
    fcntl(pair[0], F_SETFL, O_NONBLOCK);
    socket_ = pair[0];
    pid_ = pid;
    return true;
}

long SaverChild::ReadSome(char* buffer, unsigned long size) {
    if (socket_ < 0) return -1;
    for (;;) {
        iovec data{buffer, size};
        alignas(cmsghdr) char control[CMSG_SPACE(4 * sizeof(int))];
        msghdr message{};
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        // Received descriptors get close-on-exec at once, so a later saver does not inherit them.
        const ssize_t count = recvmsg(socket_, &message, MSG_CMSG_CLOEXEC);
        if (count > 0) TakeDescriptors(message);
        if (count >= 0) return count;
        if (errno == EINTR) continue;
        // Nothing yet; a reset connection is an end like any other.
        return errno == EAGAIN || errno == EWOULDBLOCK ? -1 : 0;
    }
}

void SaverChild::TakeDescriptors(msghdr& message) {
    for (cmsghdr* part = CMSG_FIRSTHDR(&message); part; part = CMSG_NXTHDR(&message, part)) {
        if (part->cmsg_level != SOL_SOCKET || part->cmsg_type != SCM_RIGHTS) continue;
        // The length includes the header: with a 16-byte header and a length of 24, two
        // descriptors came.
        const size_t count = (part->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; ++i) {
            int fd = -1;
            std::memcpy(&fd, CMSG_DATA(part) + i * sizeof(int), sizeof fd);
            struct stat info {};
            if (display_ < 0 && fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode)) {
                display_ = fd;
            } else {
                close(fd);
            }
        }
    }
}

void SaverChild::LetDisplayConnectionGo() {
    if (display_ >= 0) close(display_);
    display_ = -1;
    displayClient_ = 0;
}

bool SaverChild::DisplayConnectionOpen() const {
    // The server closing its end (or the saver shutting the connection
    // down) shows as a hang-up on the copy.
    return SocketPeerOpen(display_);
}

void SaverChild::TakeNames(LockMessage kind, std::string_view payload) {
    if (kind == LockMessage::WorkingFolder) folder_.assign(payload);
    // The X connection's descriptor came with the message (TakeDescriptors).
    const bool namesClient = kind == LockMessage::RunStarted || kind == LockMessage::StartFailed;
    if (namesClient && payload.size() == 4) displayClient_ = ClientOf(payload);
}

void SaverChild::Send(LockMessage kind, std::string_view payload) {
    if (socket_ < 0) return;
    std::string message = EncodeLockMessage(kind, payload);
    (void)!send(socket_, message.data(), message.size(), MSG_NOSIGNAL);
}

void SaverChild::Signal(int signal) {
    // With a pid of 0, kill would signal the holder's whole process group.
    if (pid_ > 0) kill(pid_, signal);
}

bool SaverChild::Reap(int& status) {
    if (pid_ <= 0) return false;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    // The number may be reused once reaped, so Signal must not use it any more.
    pid_ = 0;
    LetDisplayConnectionGo();
    return true;
}

void SaverChild::CloseSocket() {
    if (socket_ >= 0) close(socket_);
    socket_ = -1;
}
