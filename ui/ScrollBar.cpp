#include "ui/ScrollBar.h"

#include <QSignalBlocker>

#include <algorithm>

#include "ui/ErrorReport.h"

ScrollBar::ScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
    connect(this, &QScrollBar::valueChanged, this, [this] {
        if (OnChange) Guarded(OnChange);
    });
}

void ScrollBar::SetSteps(int minimum, int maximum, int arrowStep, int pageStep) {
    // The bars are set up before any handler is attached; still, a range
    // change must not pass for the user's move.
    const QSignalBlocker quiet(this);
    setRange(minimum, maximum);
    setSingleStep(arrowStep);
    setPageStep(pageStep);
}

void ScrollBar::SetPosition(int position) {
    const int clamped = std::clamp(position, minimum(), maximum());
    if (clamped == value()) return;
    {
        const QSignalBlocker quiet(this);
        setValue(clamped);
    }
    if (OnChange) OnChange();
}
