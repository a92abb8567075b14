/*
 * Registers with the application, if one exists, for the form's lifetime and handles Qt's close,
 * activation, key and show events. Showing can centre the window before the base handler runs and
 * request activation after it; the first activation while visible then runs OnFirstActivation. An
 * accepted close of the main form terminates the application.
 */
#include "ui/Form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

#include "ui/Application.h"
#include "ui/ErrorReport.h"

Form::Form(QWidget* parent) : QWidget(parent, Qt::Window) {
    if (auto* app = Application::Instance()) {
        app->RegisterForm(this);
    }
}

Form::~Form() {
    if (auto* app = Application::Instance()) {
        app->UnregisterForm(this);
    }
}

void Form::ShowAsMainForm() {
    show();
}

void Form::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    auto* app = Application::Instance();
    if (event->isAccepted() && app && app->MainForm() == this) {
        app->Terminate();
    }
}

bool Form::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate && isVisible() && !activated_) {
        // Set before the handler runs: a box it opens takes the activation and gives it back,
        // which would otherwise run the handler again.
        activated_ = true;
        Guarded([this] { OnFirstActivation(); });
    }
    return handled;
}

void Form::SetDefaultButton(QPushButton* button) {
    defaultButton_ = button;
    if (button) button->setDefault(true);
}

void Form::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter comes with the keypad's modifier, and is Enter all
    // the same.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    QPushButton* button = nullptr;
    if (enter && modifiers == Qt::NoModifier) {
        // A focused button takes Enter for itself, as on the original
        // desktop; otherwise the default button does.
        button = qobject_cast<QPushButton*>(focusWidget());
        if (!button) button = defaultButton_;
    } else if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        button = cancelButton_;
    }
    // A hidden or disabled button is not clicked: the key goes to the base class, and no other
    // button is tried.
    if (button && button->isVisible() && button->isEnabled()) {
        button->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Form::showEvent(QShowEvent* event) {
    QScreen* screen = QGuiApplication::primaryScreen();
    // Spontaneous show events come from the window system, as when a minimised window is restored;
    // those leave the window where the user put it.
    if (centredOnShow_ && screen && !event->spontaneous()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    QWidget::showEvent(event);
    if (activateOnShow_ && !event->spontaneous()) {
        activateWindow();
    }
}
