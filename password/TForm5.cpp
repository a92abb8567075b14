#include "password/TForm5.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QTimer>
#include <QWindow>

#include "display/WindowActivation.h"
#include "passwordhash/PasswordHash.h"
#include "settings/Settings.h"
#include "ui/ErrorReport.h"
#include "ui/UiFonts.h"

TForm5* Form5 = nullptr;

TForm5::TForm5(QWidget* parent) : Form(parent) {
    setWindowTitle("Password Entry");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setFont(DialogFont());
    SetCentredOnShow(true);
    setFixedSize(257, 89);
    Label1 = new QLabel("Please enter a password to unlock this workstation:", this);
    Label1->setGeometry(8, 8, 241, 17);
    password = new QLineEdit(this);
    password->setGeometry(8, 24, 241, 21);
    password->setEchoMode(QLineEdit::Password);
    // Every typed character shows as "*", whatever the style's default.
    password->setStyleSheet("lineedit-password-character: 42");
    Button2 = MakeButton("OK", 96, &TForm5::Button2Click);
    Button2->setDefault(true);
    Button1 = MakeButton("Cancel", 176, &TForm5::Button1Click);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, password);
    setFocusProxy(password);
}

void TForm5::PrepareToUnlock() {
    ChangePasswordMode = PasswordWindowMode::Unlock;
    password->setEchoMode(QLineEdit::Password);
}

QPushButton* TForm5::MakeButton(const char* caption, int left, void (TForm5::*handler)()) {
    auto* button = new QPushButton(caption, this);
    button->setGeometry(left, 56, 75, 25);
    // Enter presses the focused button, as in any dialog; elsewhere it
    // reaches the window, which presses the default button.
    button->setAutoDefault(true);
    connect(button, &QPushButton::clicked, this, [this, handler] { Guarded([&] { (this->*handler)(); }); });
    return button;
}

void TForm5::Button2Click() {
    const std::string typed = password->text().toStdString();
    if (ChangePasswordMode == PasswordWindowMode::SetPassword) {
        config.Password = HashPassword(typed);
        config.PasswordEnabled = true;
        // A failed save throws before the close: the window stays with
        // its text and OK may be pressed again.
        Actions.SaveSettings();
        close();
        return;
    }
    if (TypedTextUnlocks(ChangePasswordMode, typed, config.Password)) {
        hide();
        Actions.ExitSaver();
    } else {
        password->clear();
    }
}

void TForm5::Button1Click() {
    if (ChangePasswordMode == PasswordWindowMode::SetPassword) {
        close();
        return;
    }
    hide();
    Actions.StartGracePeriod();
}

void TForm5::FormPaint() {
    password->setFocus();
}

void TForm5::FormDeactivate() {
    // Taken back from the loop, once the activation has settled where it
    // went; an open box of this program keeps it.
    if (isVisible()) QTimer::singleShot(0, this, &TForm5::TakeActivationBack);
}

void TForm5::TakeActivationBack() {
    if (!isVisible() || isActiveWindow() || QApplication::activeModalWidget()) return;
    raise();
    // A plain activation request would be ignored when another program
    // took the focus after the last event we saw.
    TakeInputFocus(this);
    password->setFocus();
}

void TForm5::paintEvent(QPaintEvent* event) {
    Form::paintEvent(event);
    // The window paints as a whole when the system asks it to; a control
    // that repaints itself (a button gaining focus) only paints the area
    // below it and is no paint of the window.
    QRegion own = event->region();
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        own -= child->geometry();
    }
    if (!own.isEmpty()) FormPaint();
}

void TForm5::showEvent(QShowEvent* event) {
    Form::showEvent(event);
    if (owner_ && owner_->windowHandle() && windowHandle()) {
        windowHandle()->setTransientParent(owner_->windowHandle());
    }
    raise();
    activateWindow();
}

void TForm5::hideEvent(QHideEvent* event) {
    Form::hideEvent(event);
    // A key typed after the window went belongs to the saver again.
    if (owner_ && owner_->isVisible()) owner_->activateWindow();
}

void TForm5::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Button2->click();
    } else if (event->key() == Qt::Key_Escape) {
        Button1->click();
    } else if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::AltModifier) {
        // Under the keyboard grab no window manager sees Alt+F4.
        close();
    } else {
        Form::keyPressEvent(event);
    }
}

bool TForm5::event(QEvent* event) {
    if (event->type() == QEvent::WindowDeactivate) Guarded([this] { FormDeactivate(); });
    return Form::event(event);
}
