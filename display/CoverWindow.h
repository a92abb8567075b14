#pragma once
// A black window over one screen the saver does not draw on: borderless,
// on top of everything, without a mouse pointer. It never takes the
// keyboard focus by itself and refuses every close request; it goes only
// when its owner deletes it. The input it gets is handed on, so a user at
// that screen reaches the saver as at the saver's own screen.
#include <QWidget>

#include <functional>
#include <string>

class QScreen;

class CoverWindow : public QWidget {
    Q_OBJECT
public:
    explicit CoverWindow(QScreen* screen);

    // Places the window over the whole of `screen` (again, after the
    // screen's geometry changed).
    void Cover(QScreen* screen);

    // The mouse moved over the window.
    std::function<void()> OnMouseMove;
    // A key that types a character (its text, UTF-8) while the window has
    // the keyboard focus.
    std::function<void(const std::string& text)> OnKeyPress;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};
