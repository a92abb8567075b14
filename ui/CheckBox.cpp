#include "ui/CheckBox.h"

#include <QSignalBlocker>

#include "ui/ErrorReport.h"

CheckBox::CheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    // Only the user's own clicks arrive here: code changes the tick with
    // the signals blocked and runs the handler itself.
    connect(this, &QCheckBox::toggled, this, [this] {
        if (OnClick) Guarded(OnClick);
    });
}

void CheckBox::SetChecked(bool checked) {
    if (checked == isChecked()) return;
    {
        const QSignalBlocker quiet(this);
        setChecked(checked);
    }
    if (OnClick) OnClick();
}
