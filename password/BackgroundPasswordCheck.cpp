#include "password/BackgroundPasswordCheck.h"

#include <QMetaObject>

#include <memory>
#include <utility>

#include "password/TypedTextCopy.h"

BackgroundPasswordCheck::BackgroundPasswordCheck(Check check) : check_(std::move(check)) {}

BackgroundPasswordCheck::~BackgroundPasswordCheck() {
    if (worker_.joinable()) worker_.join();
}

bool BackgroundPasswordCheck::Start(const std::string& typed, const std::string& stored,
                                    Verdict verdict) {
    if (running_) return false;
    // The worker's copy of the typed text stays where it is made, on the
    // heap; only the pointer to it moves into the thread.
    auto copy = std::make_unique<TypedTextCopy>(typed);
    verdict_ = std::move(verdict);
    worker_ = std::thread([this, copy = std::move(copy), stored] {
        bool unlocks = false;
        try {
            unlocks = check_(copy->Text(), stored);
        } catch (...) {
            // A check that cannot run (no memory for the hash) unlocks nothing.
        }
        copy->Wipe();
        QMetaObject::invokeMethod(
            &receiver_, [this, unlocks] { Deliver(unlocks); }, Qt::QueuedConnection);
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
