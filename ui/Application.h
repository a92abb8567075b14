#pragma once
// The application object: its title, the main form, the message loop and its
// end, and the guard that keeps exceptions from crossing Qt's event loop.
#include <QApplication>

#include <string>

class MainFormRole;

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    ~Application() override;

    // The running application, or null before it exists and after it ended.
    static Application* Instance();

    // The title names the application and captions its error reports; the
    // error report keeps it, so errors before the object exists are still
    // captioned.
    static std::string Title();
    static void SetTitle(const std::string& title);

    // The program's own path (0) and its command-line arguments 1, 2, ...
    // as they were given, before Qt took out its own options; the empty
    // text for an argument that is missing.
    static std::string ParamStr(int index);

    // Called by every form as it is created: the first becomes the main form.
    void RegisterForm(MainFormRole* form);
    void UnregisterForm(MainFormRole* form);
    MainFormRole* MainForm() const { return mainForm_; }

    // Shows the main form and runs the loop until Terminate() or until the
    // main form closes; returns at once when there is no main form or the
    // application was already told to terminate.
    void Run();
    // Ends every running loop, nested ones included, and keeps the main
    // loop and any further message box from starting.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // Every event goes through here: whatever a handler throws is reported
    // through the default error report and the loop goes on.
    bool notify(QObject* receiver, QEvent* event) override;

private:
    MainFormRole* mainForm_ = nullptr;
    bool terminated_ = false;
};
