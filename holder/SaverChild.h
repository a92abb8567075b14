#pragma once
// One run of the saver as the holder's child: "nirra-saver /S", started with
// its end of a socket pair (NIRRA_HOLDER_FD) and the instance lock, and
// nothing else of the holder's: the signals unblocked, the holder's X
// connection and the sleep lock of an idle watcher closed. What the saver
// says comes in as HolderMessage bytes; the end of the socket means it died.
#include <sys/types.h>

#include <string>

#include "holder/HolderProtocol.h"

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

    // Reads what arrived. Each message is handed to `onMessage`; the end of
    // the socket closes it and returns false.
    template <class OnMessage>
    bool ReadMessages(OnMessage&& onMessage);
    // Sends one message; a saver that has gone is not an error.
    void Send(HolderMessage message);

    // Sends a signal to the running saver.
    void Signal(int signal);
    // Collects the saver's end when it has ended: true, with its wait
    // status in `status`.
    bool Reap(int& status);

private:
    // Reads up to `size` bytes: the count, 0 at the end, -1 when nothing is
    // there yet.
    long ReadSome(char* buffer, unsigned long size);
    void CloseSocket();

    // Takes one byte of a working folder's path; false once the path is
    // whole.
    bool TakeFolderByte(char byte);

    std::string program_;
    pid_t pid_ = 0;
    int socket_ = -1;
    std::string folder_;           // the run's working folder
    bool readingFolder_ = false;  // the bytes that come are the folder's path
};

template <class OnMessage>
bool SaverChild::ReadMessages(OnMessage&& onMessage) {
    char buffer[64];
    for (;;) {
        const long count = ReadSome(buffer, sizeof buffer);
        if (count < 0) return true;
        if (count == 0) {
            CloseSocket();
            return false;
        }
        for (long i = 0; i < count; ++i) {
            if (readingFolder_) {
                readingFolder_ = TakeFolderByte(buffer[i]);
            } else if (buffer[i] == static_cast<char>(HolderMessage::WorkingFolder)) {
                readingFolder_ = true;
                folder_.clear();
            } else {
                onMessage(static_cast<HolderMessage>(buffer[i]));
            }
        }
    }
}
