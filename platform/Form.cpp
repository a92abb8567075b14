/*
 * Ties each top-level window to the Application: forms register when built, the first becomes the
 * main form, and its accepted close ends the event loop.
 */
#include "platform/Form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include "platform/Application.h"

Form::Form(QWidget* parent) : QWidget(parent, Qt::Window) {
    if (auto* app = Application::Instance()) {
        app->RegisterForm(this);
    }
}

Form::~Form() {
    if (auto* app = Application::Instance()) {
        app->UnregisterForm(this);
    }
}

void Form::ShowAsMainForm() {
    show();
}

void Form::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    auto* app = Application::Instance();
    // A close that was refused must not end the program.
    if (event->isAccepted() && app && app->MainForm() == this) {
        app->Terminate();
    }
}

void Form::showEvent(QShowEvent* event) {
    QScreen* screen = QGuiApplication::primaryScreen();
    // Spontaneous show events come from the window system, so a restored window keeps its place.
    if (centredOnShow_ && screen && !event->spontaneous()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    QWidget::showEvent(event);
}
