/*
 * Turns left-button mouse events into guarded OnClick and OnDblClick calls.
 */
#include "ui/Label.h"

#include <QMouseEvent>

#include "ui/ErrorReport.h"

Label::Label(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void Label::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // A click is a left press and release over the label.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        OnClick) {
        Guarded(OnClick);
    }
}

// A double click runs OnClick at the first release, OnDblClick at the second press, and OnClick
// again at the second release.
void Label::mouseDoubleClickEvent(QMouseEvent* event) {
    QLabel::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && OnDblClick) Guarded(OnDblClick);
}
