#pragma once
// The password window: unlocks the saver, or sets a new password with "/A".
#include <QLabel>
#include <QLineEdit>

#include "platform/Form.h"

class TForm5 : public Form {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* password;
};

extern TForm5* Form5;

// 1 when the password window sets a new password ("/A"), 0 when it unlocks
// the saver.
extern int ChangePasswordMode;
