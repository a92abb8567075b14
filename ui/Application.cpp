#include "ui/Application.h"

#include <QFile>

#include <vector>

#include "system/GpuPresence.h"
#include "system/HeapPolicy.h"
#include "ui/ErrorReport.h"
#include "ui/MainFormRole.h"
#include "ui/MessageBox.h"

namespace {
Application* current = nullptr;

std::vector<std::string>& Arguments() {
    static std::vector<std::string> arguments;
    return arguments;
}

// What must happen before Qt's platform starts: the arguments are kept as
// given (QApplication removes the options it knows), and no OpenGL driver
// is loaded where there is no GPU; the heap policy holds from the start.
// Hands the count through.
int& BeforePlatform(int& argc, char** argv) {
    KeepLargeBlocksOffTheHeap();
    ShareOneHeapBetweenThreads();
    Arguments().assign(argv, argv + argc);
    KeepOpenGLUnloadedWithoutGpu();
    return argc;
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(BeforePlatform(argc, argv), argv) {
    current = this;
    // The main form's close ends the loop, not the last visible window:
    // in saver mode the Control Panel and password windows exist hidden.
    setQuitOnLastWindowClosed(false);
    SetEndingCheck([this] { return terminated_; });
}

Application::~Application() {
    SetEndingCheck(nullptr);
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

std::string Application::ParamStr(int index) {
    if (index == 0) {
        return QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
    }
    const std::vector<std::string>& arguments = Arguments();
    return index > 0 && static_cast<size_t>(index) < arguments.size() ? arguments[index]
                                                                      : std::string();
}

void Application::RegisterForm(MainFormRole* form) {
    if (!mainForm_) {
        mainForm_ = form;
    }
}

void Application::UnregisterForm(MainFormRole* form) {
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
