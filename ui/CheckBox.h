#pragma once
// A check box that keeps the control rule: its click handler runs whenever
// the tick really changes, whether the user clicks it or code sets it, and
// never when code sets the tick it already has.
#include <QCheckBox>

#include <functional>

class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    CheckBox(const QString& text, QWidget* parent);

    bool Checked() const { return isChecked(); }
    // From code: runs OnClick, outside any Qt signal, when the tick changes,
    // so whatever it throws reaches the caller.
    void SetChecked(bool checked);

    std::function<void()> OnClick;
};
