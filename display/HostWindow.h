#pragma once
// The window of another program that a hosted run draws into: the window
// xscreensaver or xsecurelock made for a display mode, a settings dialog's
// preview area, or the root window. The saver window becomes a child of it
// (an X child window: the host's stacking, mapping and end are its own) and
// is kept at the host's size; the host's end is reported, so that the run
// ends with it.
//
// On the root window the saver window is a window of its own, as a child
// of the root always is: it is kept out of the window manager's hands and
// below every other window, as a desktop background.
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QWindow;

class HostWindow : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // Another program's X window `id`, or the root window for 0. Raises
    // EDirectDrawError where there is no such window, or no X11 display.
    explicit HostWindow(uint32_t id);
    ~HostWindow() override;

    uint32_t Id() const { return id_; }
    QSize Size() const { return size_; }

    // Makes `window`, not yet shown, a child of the host covering it, and
    // keeps it so as the host changes size. Its native window is made now.
    void Adopt(QWidget& window);
    // Shows the adopted window; below every other one on the root window.
    void ShowAdopted();

    // The host window was destroyed; the adopted window went with it.
    std::function<void()> OnGone;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FollowHostSize(const QSize& size);
    void PutInHost();

    uint32_t id_ = 0;
    bool root_ = false;
    QSize size_;
    // Qt's view of the host, the parent of the adopted window's handle.
    std::unique_ptr<QWindow> foreign_;
    QPointer<QWidget> adopted_;
};
