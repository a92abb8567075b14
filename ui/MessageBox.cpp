#include "ui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>

#include <cstdio>
#include <utility>

namespace {

MessageBoxFunction& Hook() {
    static MessageBoxFunction hook;
    return hook;
}

OkCancelFunction& OkCancelHook() {
    static OkCancelFunction hook;
    return hook;
}

bool HaveGui() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

std::function<bool()>& EndingCheck() {
    static std::function<bool()> check;
    return check;
}

bool Terminating() {
    return EndingCheck() && EndingCheck()();
}

// Whether a box would be seen. When RandR lists no monitor, Qt on X11 stands
// in a screen of no size; a box "shown" there never maps, and its loop would
// wait for an answer nobody can give.
bool HaveScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen && !screen->geometry().isEmpty();
}

// Whether the real box can open and be answered now.
bool BoxCanOpen() {
    return HaveGui() && !Terminating() && HaveScreen();
}

// A box that cannot open says its caption and text on stderr instead, in
// one line, so the message still reaches the session log.
void WriteInstead(const std::string& caption, const std::string& text) {
    std::fprintf(stderr, "nirra-saver: %s: %s\n", caption.c_str(), text.c_str());
}

QMessageBox::Icon ToQt(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

void ShowMessageBox(const std::string& caption, const std::string& text, MessageIcon icon) {
    if (Hook()) {
        Hook()(caption, text, icon);
        return;
    }
    // Without a GUI (an error before the application exists) or without a
    // screen the box degrades to a line on stderr, so the message is never
    // lost. Once the program has been told to end (a termination signal),
    // no box opens to hold it up.
    if (!BoxCanOpen()) {
        WriteInstead(caption, text);
        return;
    }
    QMessageBox box(ToQt(icon), QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

MessageBoxFunction SetMessageBoxHook(MessageBoxFunction hook) {
    return std::exchange(Hook(), std::move(hook));
}

bool AskOkCancel(const std::string& caption, const std::string& text) {
    if (OkCancelHook()) return OkCancelHook()(caption, text);
    // Without a GUI or a screen, or once the program is ending, nobody can
    // answer: the careful answer is Cancel.
    if (!BoxCanOpen()) {
        WriteInstead(caption, text);
        return false;
    }
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(caption),
                    QString::fromStdString(text), QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    return box.exec() == QMessageBox::Ok;
}

OkCancelFunction SetOkCancelHook(OkCancelFunction hook) {
    return std::exchange(OkCancelHook(), std::move(hook));
}

bool MessageBoxOpens() {
    return Hook() || BoxCanOpen();
}

void SetEndingCheck(std::function<bool()> check) {
    EndingCheck() = std::move(check);
}
