#include "lock/PasswordCheckJob.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sys/eventfd.h>
#include <unistd.h>

#include "lock/HolderPasswordCheck.h"
#include "lock/LockProtocol.h"

PasswordCheckJob::PasswordCheckJob() : typed_(kMaxPayload) {
    event_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

PasswordCheckJob::~PasswordCheckJob() {
    if (worker_.joinable()) worker_.join();
    if (event_ >= 0) close(event_);
}

bool PasswordCheckJob::Start(std::string_view typed) {
    if (running_) return false;
    if (worker_.joinable()) worker_.join();
    running_ = true;
    done_ = false;
    right_ = false;
    typedSize_ = std::min(typed.size(), typed_.Capacity());
    std::memcpy(typed_.Bytes(), typed.data(), typedSize_);
    worker_ = std::thread(&PasswordCheckJob::Check, this);
    return true;
}

void PasswordCheckJob::Check() {
    right_ = TypedTextUnlocks(std::string_view(typed_.Bytes(), typedSize_));
    typed_.Wipe(typedSize_);
    done_ = true;
    const uint64_t one = 1;
    (void)!write(event_, &one, sizeof one);
}

bool PasswordCheckJob::TakeVerdict(bool& right) {
    uint64_t count = 0;
    (void)!read(event_, &count, sizeof count);
    if (!running_ || !done_) return false;
    if (worker_.joinable()) worker_.join();
    running_ = false;
    right = right_;
    return true;
}
