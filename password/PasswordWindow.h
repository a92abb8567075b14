#pragma once
// The password window: unlocks the saver, or sets a new password with "/A".
// What it does to the rest of the program (ending the saver, saving the
// settings, the grace period) comes in through its actions, wired in app/.
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "password/PasswordWindowActions.h"
#include "password/PasswordWindowMode.h"
#include "ui/Form.h"

struct Settings;

class PasswordWindow : public Form {
    Q_OBJECT
public:
    // The window checks and sets the password of `settings`, which must
    // outlive it.
    explicit PasswordWindow(Settings& settings, QWidget* parent = nullptr);

    // Readies the window to unlock the saver: the unlock mode, every typed
    // character shown as "*". Showing it is the caller's step.
    void PrepareToUnlock();

    // OK: stores the typed text as the new password and ends the program,
    // or ends the saver when the typed text unlocks it and empties the edit
    // when it does not.
    void OnOk();
    // Cancel: ends the program in the set-password mode; hides the window
    // and starts a new grace period in the unlock mode, keeping the text.
    void OnCancel();
    // Each paint of the window gives the edit the keyboard focus.
    void OnWindowPaint();
    // The window takes the activation back whenever it loses it while shown.
    void OnDeactivate();

    // In the saver the window belongs to the saver window: it stays above
    // it, and the saver window gets the keyboard back when it hides.
    void SetOwnerWindow(QWidget* owner) { owner_ = owner; }

    QLabel* promptLabel;
    QLineEdit* passwordEdit;
    QPushButton* okButton;      // "OK", the default button
    QPushButton* cancelButton;  // "Cancel", the cancel button

    // Which job the window does; the "/A" start sets SetPassword, and every
    // showing over the saver sets Unlock again.
    PasswordWindowMode Mode = PasswordWindowMode::Unlock;
    // Handed in by app/ where the run mode is set up.
    PasswordWindowActions Actions;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    QPushButton* MakeButton(const char* caption, int left, void (PasswordWindow::*handler)());
    void TakeActivationBack();

    Settings& settings_;
    QPointer<QWidget> owner_;
};

