// The decision the password window's OK makes: does the typed text end the
// saver. No window is needed for it.
#include <gtest/gtest.h>

#include <string>

#include "password/PasswordWindowMode.h"

namespace {

// "passwd" under the salt 00 01 .. 0f with one iteration (RFC 7914's first
// PBKDF2-HMAC-SHA256 vector, moved to a 16-byte salt).
const std::string kHashedPasswd =
    "PBKDF2-SHA256:1:000102030405060708090a0b0c0d0e0f:"
    "ea9590c466521904aacbdab71a1144c401211c8698556d40a1847a4037192c41";

// Turns the hex digits a to f into capitals, so a stored form can be tried in either case. It
// starts after the first colon, which leaves the scheme's name as it is; digits and later colons
// pass unchanged. Without a colon, npos + 1 wraps to 0 and the whole text is converted.
std::string UpperHex(std::string text) {
    for (size_t i = text.find(':') + 1; i < text.size(); ++i) {
        if (text[i] >= 'a' && text[i] <= 'f') text[i] = static_cast<char>(text[i] - 'a' + 'A');
    }
    return text;
}

TEST(TypedTextUnlocks, OnlyTheStoredPasswordUnlocksAndOnlyInTheUnlockMode) {
    struct Case {
        // Shown only when a row fails: all rows share one test, and the trace tells them apart.
        const char* name;
        PasswordWindowMode mode;
        std::string typed, stored;
        bool unlocks;
    };
    // The typed text counts exactly as typed, so a blank before or after it, or another letter
    // case, refuses it, whereas the case of the stored hex digits makes no difference. Typing the
    // stored hashed form itself must fail, although equal texts do unlock when the stored one is
    // plain. The set-password rows repeat pairs that unlock in the other mode, empty with empty
    // and "passwd" with its hash, so there only the mode can cause the refusal.
    const Case cases[] = {
        {"no password set, empty edit", PasswordWindowMode::Unlock, "", "", true},
        {"no password set, any text", PasswordWindowMode::Unlock, "x", "", false},
        {"no password set, a blank", PasswordWindowMode::Unlock, " ", "", false},
        {"hashed form, its password", PasswordWindowMode::Unlock, "passwd", kHashedPasswd, true},
        {"hashed form, other case", PasswordWindowMode::Unlock, "Passwd", kHashedPasswd, false},
        {"hashed form, upper-case hex", PasswordWindowMode::Unlock, "passwd",
         UpperHex(kHashedPasswd), true},
        {"hashed form, a blank before", PasswordWindowMode::Unlock, " passwd", kHashedPasswd,
         false},
        {"hashed form, a blank after", PasswordWindowMode::Unlock, "passwd ", kHashedPasswd,
         false},
        {"hashed form, empty edit", PasswordWindowMode::Unlock, "", kHashedPasswd, false},
        {"hashed form typed as it is stored", PasswordWindowMode::Unlock, kHashedPasswd,
         kHashedPasswd, false},
        {"plain text kept by an older store", PasswordWindowMode::Unlock, "Nirra 99", "Nirra 99",
         true},
        {"plain text, a blank more", PasswordWindowMode::Unlock, "Nirra 99 ", "Nirra 99", false},
        {"plain text, other case", PasswordWindowMode::Unlock, "nirra 99", "Nirra 99", false},
        {"set-password mode, matching text", PasswordWindowMode::SetPassword, "", "", false},
        {"set-password mode, hashed password", PasswordWindowMode::SetPassword, "passwd",
         kHashedPasswd, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // EXPECT rather than ASSERT, so one failing row does not hide the rows after it.
        EXPECT_EQ(TypedTextUnlocks(c.mode, c.typed, c.stored), c.unlocks);
    }
}

}  // namespace
