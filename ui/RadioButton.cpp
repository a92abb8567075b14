#include "ui/RadioButton.h"

#include <QSignalBlocker>

#include "ui/ErrorReport.h"

RadioButton::RadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {
    // Only the user's own selections arrive here selected; a button that
    // the group clears arrives unselected and runs nothing.
    connect(this, &QRadioButton::toggled, this, [this](bool selected) {
        if (selected && OnClick) Guarded(OnClick);
    });
}

void RadioButton::SetChecked(bool checked) {
    if (checked == isChecked()) return;
    const QSignalBlocker quiet(this);
    if (checked) {
        setChecked(true);
    } else {
        // Qt refuses to clear the selected button of a group; the group's
        // rule is lifted for that one change.
        setAutoExclusive(false);
        setChecked(false);
        setAutoExclusive(true);
    }
    if (checked && OnClick) OnClick();
}
