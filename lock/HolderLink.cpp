#include "lock/HolderLink.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "lock/ScreenHold.h"
#include "system/InheritedDescriptor.h"
#include "system/SocketPeerOpen.h"

namespace {

// Sends `text` with the descriptor `fd` along (SCM_RIGHTS); -1 sends none.
void SendWithDescriptor(int socket, const std::string& text, int fd) {
    iovec data{const_cast<char*>(text.data()), text.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    if (fd >= 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* rights = CMSG_FIRSTHDR(&message);
        rights->cmsg_level = SOL_SOCKET;
        rights->cmsg_type = SCM_RIGHTS;
        rights->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(rights), &fd, sizeof(int));
    }
    // A holder that has gone is no error: the saver holds the screen alone.
    (void)!sendmsg(socket, &message, MSG_NOSIGNAL);
}

}  // namespace

std::unique_ptr<HolderLink> HolderLink::FromEnvironment() {
    const int fd = TakeInheritedDescriptor(kHolderSocketVariable, 3);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode)) return nullptr;
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    return std::make_unique<HolderLink>(fd);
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
    Send(EncodeLockMessage(LockMessage::WorkingFolder, path));
}

void HolderLink::HoldScreenWith(ScreenHold& hold) {
    AwaitHandOver(hold, LockMessage::RunStarted);
}

void HolderLink::HoldForStartFailure(ScreenHold& hold) {
    AwaitHandOver(hold, LockMessage::StartFailed);
}

void HolderLink::AwaitHandOver(ScreenHold& hold, LockMessage report) {
    hold_ = &hold;
    hold.LeaveGrabsAtEnd();
    if (socket_ < 0) return hold.TakeGrabsNow();
    // The holder keeps its grabs until the hold's window is on the screen
    // and can take them at once.
    hold.AwaitHandOver([this, report, &hold] {
        if (socket_ < 0) return;
        SendWithDescriptor(socket_,
                           EncodeLockMessage(report, ClientPayload(hold.ConnectionResource())),
                           ScreenHold::ConnectionDescriptor());
    });
}

void HolderLink::ReportStartFailure() {
    Send(EncodeLockMessage(LockMessage::StartFailed, {}));
}

void HolderLink::Check(std::string_view typed, std::function<void(Verdict)> answer) {
    if (socket_ < 0 || answer_) {
        // Answered from the loop, as the holder's verdict would be: none
        // without a holder, and a second question while one is out is
        // answered wrong without a check, as the holder would.
        const Verdict verdict = socket_ < 0 ? Verdict() : Verdict(false);
        QMetaObject::invokeMethod(
            this, [answer = std::move(answer), verdict] { answer(verdict); }, Qt::QueuedConnection);
        return;
    }
    answer_ = std::move(answer);
    std::string message = EncodeLockMessage(LockMessage::CheckPassword, typed);
    Send(message);
    explicit_bzero(message.data(), message.size());
}

void HolderLink::Send(const std::string& message) {
    if (socket_ < 0) return;
    (void)!send(socket_, message.data(), message.size(), MSG_NOSIGNAL);
}

void HolderLink::OnReadable() {
    char buffer[64];
    for (;;) {
        const ssize_t count = read(socket_, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (count <= 0) return OnHolderGone();
        const bool intact = reader_.Feed(buffer, static_cast<size_t>(count),
                                         [this](LockMessage kind, std::string_view payload) {
                                             OnMessage(kind, payload);
                                         });
        if (!intact) return OnHolderGone();
        if (socket_ < 0) return;
    }
}

void HolderLink::OnMessage(LockMessage kind, std::string_view payload) {
    switch (kind) {
    case LockMessage::HandOver:
        // A client the holder could not name is none: nothing is ended.
        if (hold_) hold_->TakeGrabsFrom(ClientOf(payload), [this] { return HolderAlive(); });
        break;
    case LockMessage::PasswordRight: Answer(true); break;
    case LockMessage::PasswordWrong: Answer(false); break;
    default: break;
    }
}

void HolderLink::Answer(Verdict verdict) {
    auto answer = std::exchange(answer_, nullptr);
    if (answer) answer(verdict);
}

bool HolderLink::HolderAlive() const {
    return SocketPeerOpen(socket_);
}

void HolderLink::OnHolderGone() {
    if (socket_ < 0) return;
    std::fprintf(stderr,
                 "nirra-saver: the lock holder has ended; the saver holds the screen alone.\n");
    // Called from the notifier's own signal: it is switched off, not freed.
    notifier_->setEnabled(false);
    close(socket_);
    socket_ = -1;
    if (hold_) hold_->TakeGrabsNow();
    Answer(std::nullopt);
}
