#pragma once
// The saver's end of its link to the lock holder that started it (see
// LockProtocol.h). It holds the screen with the saver's ScreenHold under
// the holder: the holder's grabs stand until the hold's window is on the
// screen, then pass to the saver with no moment between; it tells the
// holder that the start-up failed, hands typed passwords to the holder and
// brings back its verdict. When the holder ends, the saver goes on holding
// the screen alone, and its password window checks for itself again.
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "lock/LockMessageReader.h"
#include "lock/LockProtocol.h"

class ScreenHold;

class HolderLink : public QObject {
    Q_OBJECT
public:
    // The holder's verdict on a typed text: right or wrong, or none when
    // the holder ended before it answered.
    using Verdict = std::optional<bool>;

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
    // The saver run holds the screen with `hold`: once its window is on
    // the screen the holder hands its grabs over; if the holder ends, the
    // hold takes its own at once. The hold leaves its grabs standing at its
    // end, for the holder to take over.
    void HoldScreenWith(ScreenHold& hold);
    // The start-up failed and its error box follows: `hold` (on a window of
    // its own under the box) takes the grabs from the holder as soon as its
    // window is on the screen, so the box gets the input and nobody else.
    void HoldForStartFailure(ScreenHold& hold);
    // The start-up failed where no hand-over is needed: a part of it that
    // ran after the run had taken the screen, or one whose box cannot show
    // (no screen). The saver ends, and cannot start again.
    void ReportStartFailure();
    // Hands `typed` to the holder, which checks it; its verdict comes to
    // `answer` from the event loop. One check at a time: a second before
    // the first was answered is answered wrong.
    void Check(std::string_view typed, std::function<void(Verdict)> answer);

    // Whether the holder is still there, by a fresh look at the socket.
    bool HolderAlive() const;
    bool Linked() const { return socket_ >= 0; }

private:
    void AwaitHandOver(ScreenHold& hold, LockMessage report);
    void Send(const std::string& message);
    void OnReadable();
    void OnMessage(LockMessage kind, std::string_view payload);
    void OnHolderGone();
    void Answer(Verdict verdict);

    int socket_;
    LockMessageReader reader_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QPointer<ScreenHold> hold_;            // the hold the holder hands its grabs to
    std::function<void(Verdict)> answer_;  // set while a check is with the holder
};
