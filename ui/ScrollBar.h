#pragma once
// A horizontal scroll bar that keeps the control rule: its change handler
// runs whenever the position really changes, by the user or from code; a
// position set from code is first clamped into the bar's range.
#include <QScrollBar>

#include <functional>

class ScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit ScrollBar(QWidget* parent);

    // The range and the steps of the arrows and of a click beside the thumb.
    void SetSteps(int minimum, int maximum, int arrowStep, int pageStep);

    int Position() const { return value(); }
    // From code: clamps, then runs OnChange, outside any Qt signal, when the
    // clamped position differs from the current one.
    void SetPosition(int position);

    std::function<void()> OnChange;
};
