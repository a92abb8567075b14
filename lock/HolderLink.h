#pragma once
// The saver's end of its link to the lock holder that started it (see
// lock/HolderProtocol.h): it tells the holder that the run took the
// screen over, that its start-up failed, or that the right password was
// typed, and hears when the holder has let its grabs go. When the holder
// ends, the saver goes on holding the screen alone, as it does without one.
#include <QObject>
#include <QSocketNotifier>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "lock/ClientText.h"
#include "lock/HolderProtocol.h"

class HolderLink : public QObject {
    Q_OBJECT
public:
    // The link named in NIRRA_HOLDER_FD, or null when no holder started
    // this saver (or the descriptor named is no socket). The variable is
    // taken out of the environment, and the socket kept from programs the
    // saver may start.
    static std::unique_ptr<HolderLink> FromEnvironment();

    explicit HolderLink(int socket);
    ~HolderLink() override;

    // The run's private working folder, for the holder to remove should
    // the saver die.
    void ReportWorkingFolder(const std::string& path);
    // The run is up and takes the grabs now. `displayConnection`, the
    // descriptor of the X connection that will hold them (-1 for none),
    // goes along for the holder to keep open, and `displayClient` names
    // that connection's client by one of its resources (HolderProtocol.h).
    void ReportRunStarted(int displayConnection, uint32_t displayClient);
    // The start-up failed; its error box shows next.
    void ReportStartFailed();
    // The right password was typed.
    void ReportUnlocked();

    // Whether the holder is still there, by a fresh look at the socket.
    bool HolderAlive() const;

    // The holder hands its grabs over: the saver ends the holder's grab
    // connection, the X client named, and takes its own in one server grab.
    std::function<void(uint32_t grabClient)> OnHandOver;
    // The holder has ended: the saver holds the screen alone.
    std::function<void()> OnGone;

private:
    void Send(HolderMessage message);
    void OnReadable();
    void OnHolderGone();

    int socket_;
    bool readingHandOver_ = false;  // the bytes that come are a hand-over's client
    ClientText handOverClient_;
    std::unique_ptr<QSocketNotifier> notifier_;
};
