#include "password/BackgroundPasswordCheck.h"

#include <QMetaObject>

#include <cstring>
#include <memory>
#include <utility>

namespace {

// The worker's own copies. They are filled in place on the heap and never
// moved, so no stray bytes of the typed text stay behind in a moved-from
// string.
struct Job {
    std::string typed;
    std::string stored;
};

}  // namespace

BackgroundPasswordCheck::BackgroundPasswordCheck(Check check) : check_(std::move(check)) {}

BackgroundPasswordCheck::~BackgroundPasswordCheck() {
    if (worker_.joinable()) worker_.join();
}

bool BackgroundPasswordCheck::Start(const std::string& typed, const std::string& stored,
                                    Verdict verdict) {
    if (running_) return false;
    auto job = std::make_unique<Job>();
    job->typed = typed;
    job->stored = stored;
    verdict_ = std::move(verdict);
    worker_ = std::thread([this, job = std::move(job)] {
        bool unlocks = false;
        try {
            unlocks = check_(job->typed, job->stored);
        } catch (...) {
            // A check that cannot run (no memory for the hash) unlocks nothing.
        }
        explicit_bzero(job->typed.data(), job->typed.size());
        QMetaObject::invokeMethod(&receiver_, [this, unlocks] { Deliver(unlocks); },
                                  Qt::QueuedConnection);
    });
    running_ = true;
    return true;
}

void BackgroundPasswordCheck::Deliver(bool unlocks) {
    // The worker posted this as its last step, so it ends at once.
    worker_.join();
    running_ = false;
    // The verdict may start the next check, so it runs from a copy.
    const Verdict verdict = std::exchange(verdict_, nullptr);
    if (verdict) verdict(unlocks);
}
