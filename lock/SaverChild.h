#pragma once
// One run of the saver as the holder's child: "nirra-saver /S", started with
// its end of a socket pair (NIRRA_HOLDER_FD) and the instance lock, and
// nothing else of the holder's: the signals unblocked, the holder's X
// connection and the sleep lock of an idle watcher closed. What the saver
// says comes in as framed messages (LockProtocol.h); the end of the socket means it died.
#include <sys/socket.h>
#include <sys/types.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "lock/LockMessageReader.h"
#include "lock/LockProtocol.h"

class InstanceLock;

class SaverChild {
public:
    // `program` is the saver's executable.
    explicit SaverChild(std::string program) : program_(std::move(program)) {}
    ~SaverChild();
    SaverChild(const SaverChild&) = delete;
    SaverChild& operator=(const SaverChild&) = delete;

    // Starts a run; false when the system refused (no process, no socket).
    // The executable not being there shows as a run that ends at once.
    bool Start(InstanceLock& lock);

    // The running (or not yet reaped) saver's process, 0 when none.
    pid_t Pid() const { return pid_; }
    // The holder's end of the socket, -1 once it has ended.
    int Socket() const { return socket_; }
    // The run's private working folder as the saver named it; empty until
    // it did.
    const std::string& WorkingFolder() const { return folder_; }

    // Reads what arrived. Each message is handed to `onMessage(kind,
    // payload)`; the working folder's path and the saver's X client are
    // kept as well. False at the
    // end of the socket, or once the saver broke the framing: the socket is
    // closed then, and nothing more is read.
    template <class OnMessage>
    bool ReadMessages(OnMessage&& onMessage);
    // Sends the saver a message; a saver that has gone is not an error.
    void Send(LockMessage kind, std::string_view payload);
    // Whether the link ended because the saver broke the framing.
    bool BrokeFraming() const { return reader_.Broken(); }

    // Closes the holder's copy of the saver's X connection (see
    // HolderProtocol.h). Once the saver has ended, this is what ends its
    // grabs.
    void LetDisplayConnectionGo();
    // Whether the holder's copy of the saver's X connection is still a
    // connection the server serves: the client it names is the saver's.
    bool DisplayConnectionOpen() const;
    // The saver's X client as the saver named it (by a resource of its
    // connection), 0 when it named none.
    uint32_t DisplayClient() const { return displayClient_; }

    // Sends a signal to the running saver.
    void Signal(int signal);
    // Collects the saver's end when it has ended: true, with its wait
    // status in `status`.
    bool Reap(int& status);

private:
    // Reads up to `size` bytes: the count, 0 at the end, -1 when nothing is
    // there yet. A descriptor that comes with them is kept (TakeDescriptors).
    long ReadSome(char* buffer, unsigned long size);
    // Keeps the first socket the saver sent as its X connection; anything
    // else that came along is closed.
    void TakeDescriptors(msghdr& message);
    void CloseSocket();
    // Keeps what a message names: the working folder, the saver's X client.
    void TakeNames(LockMessage kind, std::string_view payload);

    std::string program_;
    pid_t pid_ = 0;
    int socket_ = -1;
    int display_ = -1;            // the holder's copy of the saver's X connection
    uint32_t displayClient_ = 0;  // the saver's X client, 0 for none
    std::string folder_;          // the run's working folder
    LockMessageReader reader_;    // the messages of the running saver
};

template <class OnMessage>
bool SaverChild::ReadMessages(OnMessage&& onMessage) {
    char buffer[256];
    bool open = true;
    while (open) {
        const long count = ReadSome(buffer, sizeof buffer);
        if (count < 0) break;
        open = count > 0 && reader_.Feed(buffer, static_cast<size_t>(count),
                                         [&](LockMessage kind, std::string_view payload) {
                                             TakeNames(kind, payload);
                                             onMessage(kind, payload);
                                         });
        // What came may be a typed password.
        explicit_bzero(buffer, sizeof buffer);
    }
    if (!open) CloseSocket();
    return open;
}
