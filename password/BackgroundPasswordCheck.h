#pragma once
// One check of a typed text against the password's stored form, run off the
// GUI thread. PBKDF2 with its 600000 iterations costs about a tenth of a
// second of a core; on the GUI thread that would stop the frames, and a flood
// of Returns would queue one check after another while the termination
// signals wait behind them. Here one check runs at a time and its verdict
// comes back through the GUI thread's event loop.
#include <QObject>

#include <functional>
#include <string>
#include <thread>

class BackgroundPasswordCheck {
public:
    // Whether `typed` is the password that `stored` holds (CheckPassword).
    // It runs on the worker thread, so it must touch nothing of the GUI.
    using Check = std::function<bool(const std::string& typed, const std::string& stored)>;
    using Verdict = std::function<void(bool unlocks)>;

    // Made on the GUI thread, where the verdicts then run.
    explicit BackgroundPasswordCheck(Check check);
    // A running check is waited for, at most one check's time, and its
    // verdict is dropped: the worker must not outlive the hashing library,
    // which the end of the program tears down.
    ~BackgroundPasswordCheck();
    BackgroundPasswordCheck(const BackgroundPasswordCheck&) = delete;
    BackgroundPasswordCheck& operator=(const BackgroundPasswordCheck&) = delete;

    // From the start of a check until its verdict has run.
    bool Running() const { return running_; }

    // Checks copies of `typed` and `stored` on a thread of its own; the copy
    // of the typed text is wiped once the check is done. `verdict` runs on
    // the GUI thread afterwards, unless this object is gone by then. While a
    // check runs nothing starts and the result is false.
    bool Start(const std::string& typed, const std::string& stored, Verdict verdict);

private:
    void Deliver(bool unlocks);

    Check check_;
    std::thread worker_;
    bool running_ = false;
    Verdict verdict_;
    // The posted verdict is addressed to this object, so Qt drops it when
    // the object goes before the loop delivers it.
    QObject receiver_;
};
