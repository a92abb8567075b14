/*
 * Keeps a cover window on each screen the visible saver is not on. Screen signals, the saver's
 * show and hide events and its window's screen changes all lead to Follow. It drops covers that no
 * longer fit, then adds missing ones, so a repeated call changes nothing.
 */
#include "display/ScreenCovers.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

#include <algorithm>

#include "display/CoverWindow.h"

ScreenCovers::ScreenCovers(QWidget* saver) : saver_(saver) {
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &ScreenCovers::Follow);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &ScreenCovers::Follow);
    if (saver_) saver_->installEventFilter(this);
    Follow();
}

ScreenCovers::~ScreenCovers() {
    if (saver_) saver_->removeEventFilter(this);
}

CoverWindow* ScreenCovers::CoverOf(const QScreen* screen) const {
    for (const Cover& cover : covers_) {
        if (cover.screen == screen) return cover.window.get();
    }
    return nullptr;
}

bool ScreenCovers::eventFilter(QObject* watched, QEvent* event) {
    if (watched == saver_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        Follow();
    }
    return QObject::eventFilter(watched, event);
}

void ScreenCovers::Follow() {
    const bool showing = saver_ && saver_->isVisible();
    QScreen* saverScreen = showing ? saver_->screen() : nullptr;
    const QList<QScreen*> screens = QGuiApplication::screens();
    // A removed screen is no longer listed by the time it is reported.
    std::erase_if(covers_, [&](const Cover& cover) {
        // With screens A, B and C and the saver moved from A to B, B's cover goes here and the
        // loop below gives A one.
        return !showing || !cover.screen || cover.screen == saverScreen ||
               !screens.contains(cover.screen.data());
    });
    if (!showing) return;
    for (QScreen* screen : screens) {
        if (screen != saverScreen && !CoverOf(screen)) AddCover(screen);
    }
    FollowSaverScreen();
}

void ScreenCovers::AddCover(QScreen* screen) {
    auto window = std::make_unique<CoverWindow>(screen);
    CoverWindow* cover = window.get();
    // Looked up at each move, so a handler set after the constructor has made covers still works.
    cover->OnMouseMove = [this] {
        if (OnMouseMove) OnMouseMove();
    };
    cover->OnKeyPress = [this](const std::string& text) {
        if (OnKeyPress) OnKeyPress(text);
    };
    // With the cover as context, the connection ends when the cover is deleted, so its pointer is
    // never used afterwards.
    connect(screen, &QScreen::geometryChanged, cover, [cover, screen] { cover->Cover(screen); });
    covers_.push_back({screen, std::move(window)});
    cover->showFullScreen();
}

// When the saver's screen goes, the system moves the saver window to
// another one, which then needs no cover, and its old one is gone.
void ScreenCovers::FollowSaverScreen() {
    // Without a native window the flag stays false and a later pass tries again; once set, it
    // prevents duplicate connections.
    if (followingSaverScreen_ || !saver_->windowHandle()) return;
    connect(saver_->windowHandle(), &QWindow::screenChanged, this, &ScreenCovers::Follow);
    followingSaverScreen_ = true;
}
