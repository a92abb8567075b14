#include "password/TForm5.h"

TForm5* Form5 = nullptr;

TForm5::TForm5(QWidget* parent) : Form(parent) {
    setWindowTitle("Password Entry");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    SetCentredOnShow(true);
    setFixedSize(257, 89);
    Label1 = new QLabel("Please enter a password to unlock this workstation:", this);
    Label1->setGeometry(8, 8, 241, 17);
    password = new QLineEdit(this);
    password->setGeometry(8, 24, 241, 21);
    password->setEchoMode(QLineEdit::Password);
    // Every typed character shows as "*", whatever the style's default.
    password->setStyleSheet("lineedit-password-character: 42");
    setFocusProxy(password);
}

void TForm5::PrepareToUnlock() {
    ChangePasswordMode = PasswordWindowMode::Unlock;
    password->setEchoMode(QLineEdit::Password);
}
