#include "password/PasswordWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QTimer>
#include <QWindow>

#include <utility>

#include "display/WindowActivation.h"
#include "passwordhash/PasswordHash.h"
#include "settings/Settings.h"
#include "ui/ErrorReport.h"
#include "ui/UiFonts.h"

namespace {

bool IsReturn(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

}  // namespace

PasswordWindow::PasswordWindow(Settings& settings, QWidget* parent)
    : Form(parent),
      settings_(settings),
      check_(std::make_unique<BackgroundPasswordCheck>(CheckPassword)) {
    setWindowTitle("Password Entry");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setFont(DialogFont());
    SetCentredOnShow(true);
    setFixedSize(257, 89);
    promptLabel = new QLabel("Please enter a password to unlock this workstation:", this);
    promptLabel->setGeometry(8, 8, 241, 17);
    passwordEdit = new QLineEdit(this);
    passwordEdit->setGeometry(8, 24, 241, 21);
    passwordEdit->setEchoMode(QLineEdit::Password);
    // Every typed character shows as "*", whatever the style's default.
    passwordEdit->setStyleSheet("lineedit-password-character: 42");
    okButton = MakeButton("OK", 96, &PasswordWindow::OnOk);
    okButton->setDefault(true);
    cancelButton = MakeButton("Cancel", 176, &PasswordWindow::OnCancel);
    setTabOrder(cancelButton, okButton);
    setTabOrder(okButton, passwordEdit);
    setFocusProxy(passwordEdit);
    // Only the user's own typing makes a refused edit worth checking again.
    connect(passwordEdit, &QLineEdit::textEdited, this, [this] { refusedUntouched_ = false; });
    // A held Return repeats: the repeats reach neither the edit nor a
    // button, so holding it checks once.
    for (QWidget* control : {static_cast<QWidget*>(passwordEdit), static_cast<QWidget*>(okButton),
                             static_cast<QWidget*>(cancelButton)}) {
        control->installEventFilter(this);
    }
}

void PasswordWindow::SetPasswordCheck(BackgroundPasswordCheck::Check check) {
    if (!Checking()) check_ = std::make_unique<BackgroundPasswordCheck>(std::move(check));
}

void PasswordWindow::PrepareToUnlock() {
    Mode = PasswordWindowMode::Unlock;
    passwordEdit->setEchoMode(QLineEdit::Password);
}

QPushButton* PasswordWindow::MakeButton(const char* caption, int left,
                                        void (PasswordWindow::*handler)()) {
    auto* button = new QPushButton(caption, this);
    button->setGeometry(left, 56, 75, 25);
    // Enter presses the focused button, as in any dialog; elsewhere it
    // reaches the window, which presses the default button.
    button->setAutoDefault(true);
    connect(button, &QPushButton::clicked, this,
            [this, handler] { Guarded([&] { (this->*handler)(); }); });
    return button;
}

void PasswordWindow::OnOk() {
    if (Mode == PasswordWindowMode::SetPassword) {
        SetNewPassword();
        return;
    }
    if (Checking() || refusedUntouched_) return;
    // The copies made for the holder or the worker have their own wipes;
    // the edit's own text goes with it or with the program.
    const TypedTextCopy typed(passwordEdit->text());
    if (Actions.AskHolder) {
        AskTheHolder(typed.Text());
    } else {
        CheckHere(typed.Text());
    }
}

void PasswordWindow::SetNewPassword() {
    {
        const TypedTextCopy typed(passwordEdit->text());
        settings_.Password = HashPassword(typed.Text());
    }
    settings_.PasswordEnabled = true;
    // A failed save throws before the close: the window stays with its
    // text and OK may be pressed again.
    Actions.SaveSettings();
    close();
}

void PasswordWindow::AskTheHolder(const std::string& typed) {
    askingHolder_ = true;
    askedText_.Assign(typed);
    const unsigned question = ++asked_;
    QPointer<PasswordWindow> window(this);
    try {
        Actions.AskHolder(typed, [window, question](HolderVerdict verdict) {
            if (window && window->askingHolder_ && window->asked_ == question) {
                Guarded([&] { window->OnHolderVerdict(verdict); });
            }
        });
    } catch (...) {
        if (asked_ == question && askingHolder_) {
            askingHolder_ = false;
            askedText_.Wipe();
        }
        throw;
    }
}

void PasswordWindow::OnHolderVerdict(HolderVerdict verdict) {
    askingHolder_ = false;
    const TypedTextCopy asked(askedText_.Text());
    askedText_.Wipe();
    if (verdict == HolderVerdict::NoHolder) {
        // The holder ended before it answered, leaving the saver to hold the
        // screen alone: the saver's own check decides.
        CheckHere(asked.Text());
    } else {
        ActOnVerdict(verdict == HolderVerdict::Right);
    }
}

void PasswordWindow::CheckHere(const std::string& typed) {
    check_->Start(typed, settings_.Password, [this](bool unlocks) { ActOnVerdict(unlocks); });
}

void PasswordWindow::ActOnVerdict(bool unlocks) {
    if (unlocks) {
        hide();
        Actions.ExitSaver();
    } else {
        passwordEdit->clear();
        refusedUntouched_ = true;
    }
}

void PasswordWindow::OnCancel() {
    if (Mode == PasswordWindowMode::SetPassword) {
        close();
        return;
    }
    hide();
    Actions.StartGracePeriod();
}

void PasswordWindow::OnWindowPaint() {
    passwordEdit->setFocus();
}

void PasswordWindow::OnDeactivate() {
    // Taken back from the loop, once the activation has settled where it
    // went; an open box of this program keeps it.
    if (isVisible()) QTimer::singleShot(0, this, &PasswordWindow::TakeActivationBack);
}

void PasswordWindow::TakeActivationBack() {
    if (!isVisible() || isActiveWindow() || QApplication::activeModalWidget()) return;
    raise();
    // A plain activation request would be ignored when another program
    // took the focus after the last event we saw.
    TakeInputFocus(this);
    passwordEdit->setFocus();
}

void PasswordWindow::paintEvent(QPaintEvent* event) {
    Form::paintEvent(event);
    // The window paints as a whole when the system asks it to; a control
    // that repaints itself (a button gaining focus) only paints the area
    // below it and is no paint of the window.
    QRegion own = event->region();
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        own -= child->geometry();
    }
    if (!own.isEmpty()) OnWindowPaint();
}

void PasswordWindow::showEvent(QShowEvent* event) {
    Form::showEvent(event);
    if (owner_ && owner_->windowHandle() && windowHandle()) {
        windowHandle()->setTransientParent(owner_->windowHandle());
    }
    raise();
    activateWindow();
}

void PasswordWindow::hideEvent(QHideEvent* event) {
    Form::hideEvent(event);
    // A key typed after the window went belongs to the saver again.
    if (owner_ && owner_->isVisible()) owner_->activateWindow();
}

void PasswordWindow::keyPressEvent(QKeyEvent* event) {
    if (IsReturn(*event)) {
        if (!event->isAutoRepeat()) okButton->click();
    } else if (event->key() == Qt::Key_Escape) {
        cancelButton->click();
    } else if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::AltModifier) {
        // Under the keyboard grab no window manager sees Alt+F4.
        close();
    } else {
        Form::keyPressEvent(event);
    }
}

bool PasswordWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowDeactivate) Guarded([this] { OnDeactivate(); });
    return Form::event(event);
}

bool PasswordWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (IsReturn(key) && key.isAutoRepeat()) return true;
    }
    return Form::eventFilter(watched, event);
}
