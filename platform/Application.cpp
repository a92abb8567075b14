#include "platform/Application.h"

#include "platform/ErrorReport.h"
#include "platform/Form.h"
#include "platform/GpuPresence.h"

namespace {
Application* current = nullptr;

// What must happen before Qt's platform starts; hands the count through.
int& BeforePlatform(int& argc) {
    KeepOpenGLUnloadedWithoutGpu();
    return argc;
}
}  // namespace

Application::Application(int& argc, char** argv) : QApplication(BeforePlatform(argc), argv) {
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

void Application::SetTitle(const std::string& title) {
    SetReportTitle(title);
    if (current) {
        current->setApplicationDisplayName(QString::fromStdString(title));
    }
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
    quit();
}

bool Application::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    Guarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
