#pragma once
// The screens the saver does not draw on, covered: one black CoverWindow on
// every screen but the saver window's own, while the saver window shows.
// Screens added, removed or resized while it runs are followed, and so is
// the saver window when the system moves it to another screen. The covers'
// input is handed on to the saver's own handlers.
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CoverWindow;

class ScreenCovers : public QObject {
    Q_OBJECT
public:
    // Covers the other screens as soon as `saver` is shown (at once when it
    // shows already).
    explicit ScreenCovers(QWidget* saver);
    // The covers go with it.
    ~ScreenCovers() override;

    // The cover over `screen`, or nullptr when there is none.
    CoverWindow* CoverOf(const QScreen* screen) const;
    // How many covers there are.
    int Count() const { return static_cast<int>(covers_.size()); }

    // The mouse moved over a cover.
    std::function<void()> OnMouseMove;
    // A key that types a character (its text, UTF-8) went to a cover.
    std::function<void(const std::string& text)> OnKeyPress;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Cover {
        QPointer<QScreen> screen;
        std::unique_ptr<CoverWindow> window;
    };

    // Brings the covers in line with the screens and the saver window's
    // place: gone screens lose their cover, new ones get one.
    void Follow();
    void AddCover(QScreen* screen);
    void FollowSaverScreen();

    QPointer<QWidget> saver_;
    std::vector<Cover> covers_;
    bool followingSaverScreen_ = false;
};
