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

class TForm5 : public Form {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);

    // Readies the window to unlock the saver: the unlock mode, every typed
    // character shown as "*". Showing it is the caller's step.
    void PrepareToUnlock();

    // OK: stores the typed text as the new password and ends the program,
    // or ends the saver when the typed text unlocks it and empties the edit
    // when it does not.
    void Button2Click();
    // Cancel: ends the program in the set-password mode; hides the window
    // and starts a new grace period in the unlock mode, keeping the text.
    void Button1Click();
    // Each paint of the window gives the edit the keyboard focus.
    void FormPaint();
    // The window takes the activation back whenever it loses it while shown.
    void FormDeactivate();

    // In the saver the window belongs to the saver window: it stays above
    // it, and the saver window gets the keyboard back when it hides.
    void SetOwnerWindow(QWidget* owner) { owner_ = owner; }

    QLabel* Label1;
    QLineEdit* password;
    QPushButton* Button2;  // "OK", the default button
    QPushButton* Button1;  // "Cancel", the cancel button

    // Which job the window does; the "/A" start sets SetPassword, and every
    // showing over the saver sets Unlock again.
    PasswordWindowMode ChangePasswordMode = PasswordWindowMode::Unlock;
    // Handed in by app/ where the run mode is set up.
    PasswordWindowActions Actions;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    QPushButton* MakeButton(const char* caption, int left, void (TForm5::*handler)());
    void TakeActivationBack();

    QPointer<QWidget> owner_;
};

extern TForm5* Form5;
