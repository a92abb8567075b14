#include "ui/ComboBox.h"

#include <QSignalBlocker>

#include "ui/ErrorReport.h"

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent) {
    // `activated` comes from the user's picks alone, with the mouse or the
    // keyboard, also when the picked entry was already selected.
    connect(this, &QComboBox::activated, this, [this] {
        if (OnChange) Guarded(OnChange);
    });
}

void ComboBox::SetItemIndex(int index) {
    const QSignalBlocker quiet(this);
    setCurrentIndex(index);
}
