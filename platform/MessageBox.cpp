#include "platform/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <utility>

#include "platform/Application.h"

namespace {

MessageBoxFunction& Hook() {
    static MessageBoxFunction hook;
    return hook;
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
    // Without a GUI (an error before the application exists) the box
    // degrades to a line on stderr, so the message is never lost.
    // Once the program has been told to end (a termination signal), no box
    // opens to hold it up.
    auto* app = Application::Instance();
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || (app && app->Terminated())) {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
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
