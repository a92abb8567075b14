#include "platform/Application.h"

#include "platform/ErrorReport.h"
#include "platform/Form.h"

namespace {
Application* current = nullptr;
}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    current = this;
    // The main form's close ends the loop, not the last visible window:
    // in saver mode the Control Panel and password windows exist hidden.
    setQuitOnLastWindowClosed(false);
}

Application::~Application() {
    current = nullptr;
}

Application* Application::Instance() {
    return current;
}

std::string Application::Title() {
    return ReportTitle();
}

// Only the error report takes the title: as Qt's application display name
// it would be appended to every window's caption on X11.
void Application::SetTitle(const std::string& title) {
    SetReportTitle(title);
}

void Application::RegisterForm(Form* form) {
    if (!mainForm_) {
        mainForm_ = form;
    }
}

void Application::UnregisterForm(Form* form) {
    if (mainForm_ == form) {
        mainForm_ = nullptr;
    }
}

void Application::Run() {
    if (!mainForm_ || terminated_) {
        return;
    }
    mainForm_->ShowAsMainForm();
    if (!terminated_) {
        exec();
    }
}

void Application::Terminate() {
    terminated_ = true;
    // exit() leaves every running loop, the nested ones of a message box or
    // dialog included, and also works before the main loop has started (a
    // start-up error box); quit() would do neither.
    QCoreApplication::exit(0);
}

bool Application::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    Guarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
