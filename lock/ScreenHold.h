#pragma once
// Holding the screen while the saver asks for a password, as screen lockers
// do: X11 active grabs of the keyboard and the pointer, so no other program
// gets the input, and a refused close of the holding window, so only the
// password (or the program's own end) takes the saver away.
//
// The pointer grab stays on the holding window and lets our own windows see
// their pointer events as usual. The keyboard follows the program's newest
// visible window: the password window while it shows, an error box while
// one is open, the holding window otherwise. Windows that never take the
// focus (the covers of the other screens) never get it.
//
// A grab can be lost without our asking: a menu of our own lets the input
// go when it closes, the server ends a grab when its window is unmapped
// (which any program can ask for) or on a key combination where the
// keyboard map allows one. So the grabs are taken again after each menu,
// and every half second while nothing else retries them, and a holding
// window that someone unmapped is mapped again.
//
// Under the lock holder the grabs are the holder's until the holding window
// is on the screen; the holder then hands them over (TakeGrabsFrom), with no
// moment in which they lie free, and takes them back the same way.
//
// Where there is no X11 display (Qt's offscreen platform in the unit tests)
// nothing is grabbed, but the close is still refused.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class ScreenHold : public QObject {
    Q_OBJECT
public:
    // How the grabs are retried while another program holds a grab or a
    // window is not on the screen yet: quickly for a short while, then
    // at a slower pace until they are held.
    static constexpr int kQuickRetryMs = 50;
    static constexpr int kQuickRetryCount = 60;
    static constexpr int kSlowRetryMs = 1000;
    // How often the grabs are taken again while they seem held.
    static constexpr int kRenewMs = 500;

    // Starts holding the screen for `holder`, the saver window. The grabs
    // are taken as soon as the window is on the screen.
    explicit ScreenHold(QWidget* holder);
    // Lets the keyboard and the pointer go.
    ~ScreenHold() override;

    // Whether both grabs are held, the keyboard by the window that should
    // have it.
    bool Holding() const;
    // The window that gets the keyboard now.
    QWidget* KeyboardWindow() const;
    // Under a lock holder, the grabs are the holder's until it hands them
    // over: the saver takes none, and once the holding window is on the
    // screen (where a grab can be taken at once) calls `ready`, once.
    void AwaitHandOver(std::function<void()> ready);
    // Under a lock holder: the grabs are not let go at the end of the
    // hold, for the holder takes them over from the saver's connection
    // (letting them go first would leave the input free between the two).
    void LeaveGrabsAtEnd() { leaveGrabs_ = true; }
    // Takes both grabs at once rather than at the next retry: the lock
    // holder has ended.
    void TakeGrabsNow();
    // The lock holder hands its grabs over: in one server grab, the X
    // client `client` that holds them is ended (when `stillThere` says it
    // is still the holder's) and ours are taken, so no other program can
    // take the input in between.
    void TakeGrabsFrom(uint32_t client, const std::function<bool()>& stillThere);
    // The descriptor of the X connection that holds the grabs, -1 where
    // there is none.
    static int ConnectionDescriptor();
    // A resource of that connection that lives as long as the run (the
    // holding window): what names its client to KillClient; 0 where there
    // is none.
    uint32_t ConnectionResource() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Outcome { Held, Retry };

    void NoteShown(QWidget* window);
    void NoteHidden(QWidget* window);
    void Regrab();
    // Takes both grabs anew, whatever we believe we hold.
    void Renew();
    Outcome TryGrabs();
    // While a hand-over is awaited: whether the holding window is viewable,
    // telling the holder when it first is.
    Outcome ReadyForHandOver();
    void ScheduleRetry();
    void Release();

    QPointer<QWidget> holder_;
    // Our visible top-level windows, oldest first, so the newest gets the
    // keyboard and the one before it gets it back when the newest hides.
    std::vector<QPointer<QWidget>> shown_;
    QTimer retry_;
    QTimer renew_;
    int quickRetriesLeft_ = kQuickRetryCount;
    bool reportedWait_ = false;
    std::function<void()> handOverReady_;  // set while the holder's grabs are awaited
    bool pointerHeld_ = false;
    bool leaveGrabs_ = false;      // the grabs stand at the hold's end
    uint32_t keyboardHolder_ = 0;  // the X window that has the keyboard grab, 0 none
};
