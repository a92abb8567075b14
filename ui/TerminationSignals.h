#pragma once
// Turns SIGTERM, SIGINT and SIGHUP into an orderly end of the message loop,
// so that a saver stopped by the desktop's idle watcher or a logout still
// frees its windows and removes its private working directory.
#include <QObject>
#include <QSocketNotifier>

#include <memory>

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; the application must exist.
    TerminationSignals();
    ~TerminationSignals() override;

private:
    void OnSignal();

    int pipe_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
};
