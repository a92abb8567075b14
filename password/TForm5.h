#pragma once
// The password window: unlocks the saver, or sets a new password with "/A".
#include <QLabel>
#include <QLineEdit>

#include "password/PasswordWindowActions.h"
#include "password/PasswordWindowMode.h"
#include "platform/Form.h"

class TForm5 : public Form {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);

    // Readies the window to unlock the saver: the unlock mode, every typed
    // character shown as "*". Showing it is the caller's step.
    void PrepareToUnlock();

    QLabel* Label1;
    QLineEdit* password;

    // Which job the window does; the "/A" start sets SetPassword, and every
    // showing over the saver sets Unlock again.
    PasswordWindowMode ChangePasswordMode = PasswordWindowMode::Unlock;
    // Handed in by app/ where the run mode is set up.
    PasswordWindowActions Actions;
};

extern TForm5* Form5;
