/*
 * Runs OnClick, looked up at each click, under the Guarded error report.
 */
#include "ui/Button.h"

#include "ui/ErrorReport.h"

Button::Button(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        if (OnClick) Guarded(OnClick);
    });
}
