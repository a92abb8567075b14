/*
 * Applies flags, cursor, mouse tracking and palette to a widget owned by the caller.
 */
#include "platform/BlackScreenWindow.h"

#include <QPalette>
#include <QWidget>

void MakeBlackScreenWindow(QWidget& window) {
    // Changing the flags hides a visible widget, so show it afterwards.
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window.setCursor(Qt::BlankCursor);
    window.setMouseTracking(true);
    window.setAutoFillBackground(true);
    QPalette black = window.palette();
    black.setColor(QPalette::Window, Qt::black);
    window.setPalette(black);
}
