#pragma once
// A radio button that keeps the control rule: its click handler runs when
// the button becomes selected, by the user's click or from code, and
// clears the other buttons of its parent. Selecting the selected button
// again, or clearing a button, runs nothing.
#include <QRadioButton>

#include <functional>

class RadioButton : public QRadioButton {
    Q_OBJECT
public:
    RadioButton(const QString& text, QWidget* parent);

    bool Checked() const { return isChecked(); }
    // From code: runs OnClick, outside any Qt signal, when the button
    // becomes selected, so whatever it throws reaches the caller.
    void SetChecked(bool checked);

    std::function<void()> OnClick;
};
