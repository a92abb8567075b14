#include "lock/PasswordCheckJob.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <sys/eventfd.h>
#include <unistd.h>

#include "lock/LockProtocol.h"
#include "passwordhash/PasswordHash.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"

namespace {

// The stored form as the store holds it now; false when it cannot be read.
bool ReadStoredForm(std::string& stored) {
    Settings settings;
    try {
        LoadPasswordSettings(settings);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "nirra-holder: the stored password cannot be read: %s\n", error.what());
        return false;
    }
    stored = std::move(settings.Password);
    explicit_bzero(settings.Password.data(), settings.Password.size());
    return true;
}

}  // namespace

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
    std::string stored;
    if (!ReadStoredForm(stored)) {
        done_ = true;
        const uint64_t one = 1;
        (void)!write(event_, &one, sizeof one);
        return true;
    }
    typedSize_ = std::min(typed.size(), typed_.Capacity());
    std::memcpy(typed_.Bytes(), typed.data(), typedSize_);
    worker_ = std::thread(&PasswordCheckJob::Check, this, std::move(stored));
    return true;
}

void PasswordCheckJob::Check(std::string stored) {
    std::string typed(typed_.Bytes(), typedSize_);
    right_ = CheckPassword(typed, stored);
    explicit_bzero(typed.data(), typed.size());
    explicit_bzero(stored.data(), stored.size());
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
