#pragma once
// The password window: unlocks the saver, or sets a new password with "/A".
// What it does to the rest of the program (ending the saver, storing the
// password, the grace period) comes in through its actions, wired in app/.
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <string>

#include "platform/Form.h"

// What the password window needs of the rest of the program.
struct PasswordWindowActions {
    // Whether the typed text is the stored password.
    std::function<bool(const std::string& typed)> Unlocks;
    // Makes the typed text the new password, switches the requirement on
    // and saves the settings; throws when the save fails.
    std::function<void(const std::string& typed)> SetPassword;
    std::function<void()> ExitSaver;
    // Starts the saver's grace period again.
    std::function<void()> ArmGracePeriod;
};

class TForm5 : public Form {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);

    // OK: sets the new password, or ends the saver when the typed text
    // unlocks it and empties the edit when it does not.
    void Button2Click();
    // Cancel: ends the program in the set-password mode; hides the window
    // and starts a new grace period in the unlock mode, keeping the text.
    void Button1Click();
    // Each paint gives the edit the keyboard focus.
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

// 1 when the password window sets a new password ("/A"), 0 when it unlocks
// the saver.
extern int ChangePasswordMode;
