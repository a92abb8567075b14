#include "lock/HolderLink.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "system/SocketPeerOpen.h"

std::unique_ptr<HolderLink> HolderLink::FromEnvironment() {
    const char* named = std::getenv(kHolderSocketVariable);
    if (!named || !*named) return nullptr;
    char* end = nullptr;
    const long fd = std::strtol(named, &end, 10);
    unsetenv(kHolderSocketVariable);
    struct stat info {};
    if (*end != '\0' || fd < 3 || fd > 65535 || fstat(static_cast<int>(fd), &info) != 0 ||
        !S_ISSOCK(info.st_mode)) {
        return nullptr;
    }
    fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return std::make_unique<HolderLink>(static_cast<int>(fd));
}

HolderLink::HolderLink(int socket) : socket_(socket) {
    fcntl(socket_, F_SETFL, O_NONBLOCK);
    notifier_ = std::make_unique<QSocketNotifier>(socket_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &HolderLink::OnReadable);
}

HolderLink::~HolderLink() {
    notifier_.reset();
    if (socket_ >= 0) close(socket_);
}

void HolderLink::ReportWorkingFolder(const std::string& path) {
    if (socket_ < 0) return;
    std::string message = static_cast<char>(HolderMessage::WorkingFolder) + path;
    message += '\0';
    (void)!send(socket_, message.data(), message.size(), MSG_NOSIGNAL);
}

void HolderLink::ReportRunStarted(int displayConnection, uint32_t displayClient) {
    if (socket_ < 0) return;
    std::string text = ClientText::Format(HolderMessage::RunStarted, displayClient);
    iovec data{text.data(), text.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    if (displayConnection >= 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* rights = CMSG_FIRSTHDR(&message);
        rights->cmsg_level = SOL_SOCKET;
        rights->cmsg_type = SCM_RIGHTS;
        rights->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(rights), &displayConnection, sizeof(int));
    }
    (void)!sendmsg(socket_, &message, MSG_NOSIGNAL);
}

void HolderLink::ReportStartFailed() {
    Send(HolderMessage::StartFailed);
}

void HolderLink::ReportUnlocked() {
    Send(HolderMessage::Unlocked);
}

void HolderLink::Send(HolderMessage message) {
    if (socket_ < 0) return;
    const char byte = static_cast<char>(message);
    // A holder that has gone is no error: the saver holds the screen alone.
    (void)!send(socket_, &byte, 1, MSG_NOSIGNAL);
}

void HolderLink::OnReadable() {
    char buffer[16];
    for (;;) {
        const ssize_t count = read(socket_, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (count <= 0) return OnHolderGone();
        for (ssize_t i = 0; i < count; ++i) {
            if (readingHandOver_) {
                readingHandOver_ = handOverClient_.Take(buffer[i]);
                // A client the holder could not name is none: nothing is ended.
                if (!readingHandOver_ && OnHandOver) OnHandOver(handOverClient_.Value());
            } else if (buffer[i] == static_cast<char>(HolderMessage::HandOver)) {
                readingHandOver_ = true;
                handOverClient_.Begin();
            }
        }
    }
}

bool HolderLink::HolderAlive() const {
    return SocketPeerOpen(socket_);
}

void HolderLink::OnHolderGone() {
    std::fprintf(stderr, "nirra-saver: the lock holder has ended; the saver holds the screen alone.\n");
    // Called from the notifier's own signal: it is switched off, not freed.
    notifier_->setEnabled(false);
    close(socket_);
    socket_ = -1;
    if (OnGone) OnGone();
}
