#pragma once
// The two jobs of the password window, and the decision its OK makes in the
// unlock mode. Plain C++, so the decision is tested without a window.
#include <string>

enum class PasswordWindowMode {
    Unlock,       // shown over the running saver: the right password ends it
    SetPassword,  // started with "/A": the typed text becomes the new password
};

// Whether OK with `typed` in the edit ends the saver: only in the unlock
// mode, and only when `typed` is the password that the stored form `stored`
// holds (CheckPassword). In the set-password mode OK never unlocks.
bool TypedTextUnlocks(PasswordWindowMode mode, const std::string& typed, const std::string& stored);
