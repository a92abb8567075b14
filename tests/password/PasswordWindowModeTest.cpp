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

// Works on its own copy, so the constant passed in keeps its lower-case digits. Both the salt and
// the hash are raised, while the label before the first colon stays as it is.
std::string UpperHex(std::string text) {
    // Without a colon, find gives npos and adding 1 wraps to 0, so the whole text would be
    // converted.
    for (size_t i = text.find(':') + 1; i < text.size(); ++i) {
        if (text[i] >= 'a' && text[i] <= 'f') text[i] = static_cast<char>(text[i] - 'a' + 'A');
    }
    return text;
}

// What counts as a match depends on the stored string: an empty one matches only empty text, a
// hashed one is matched by the password it was made from, and any other is compared as it stands.
// The mode comes first, as SetPassword gives false even for a text that would match.
TEST(TypedTextUnlocks, OnlyTheStoredPasswordUnlocksAndOnlyInTheUnlockMode) {
    struct Case {
        const char* name;
        PasswordWindowMode mode;
        std::string typed, stored;
        bool unlocks;
    };
    // Typed text is never trimmed or folded, so one blank or one letter's case decides the result.
    // The case of the hex digits in the stored form does not matter. Typing the stored hash itself
    // must fail: if it were compared as plain text, anyone able to read the setting could unlock
    // with it.
    const Case cases[] = {
        {.name = "no password set, empty edit",
         .mode = PasswordWindowMode::Unlock,
         .typed = "",
         .stored = "",
         .unlocks = true},
        {.name = "no password set, any text",
         .mode = PasswordWindowMode::Unlock,
         .typed = "x",
         .stored = "",
         .unlocks = false},
        {.name = "no password set, a blank",
         .mode = PasswordWindowMode::Unlock,
         .typed = " ",
         .stored = "",
         .unlocks = false},
        {.name = "hashed form, its password",
         .mode = PasswordWindowMode::Unlock,
         .typed = "passwd",
         .stored = kHashedPasswd,
         .unlocks = true},
        {.name = "hashed form, other case",
         .mode = PasswordWindowMode::Unlock,
         .typed = "Passwd",
         .stored = kHashedPasswd,
         .unlocks = false},
        {.name = "hashed form, upper-case hex",
         .mode = PasswordWindowMode::Unlock,
         .typed = "passwd",
         .stored = UpperHex(kHashedPasswd),
         .unlocks = true},
        {.name = "hashed form, a blank before",
         .mode = PasswordWindowMode::Unlock,
         .typed = " passwd",
         .stored = kHashedPasswd,
         .unlocks = false},
        {.name = "hashed form, a blank after",
         .mode = PasswordWindowMode::Unlock,
         .typed = "passwd ",
         .stored = kHashedPasswd,
         .unlocks = false},
        {.name = "hashed form, empty edit",
         .mode = PasswordWindowMode::Unlock,
         .typed = "",
         .stored = kHashedPasswd,
         .unlocks = false},
        {.name = "hashed form typed as it is stored",
         .mode = PasswordWindowMode::Unlock,
         .typed = kHashedPasswd,
         .stored = kHashedPasswd,
         .unlocks = false},
        {.name = "plain text kept by an older store",
         .mode = PasswordWindowMode::Unlock,
         .typed = "Nirra 99",
         .stored = "Nirra 99",
         .unlocks = true},
        {.name = "plain text, a blank more",
         .mode = PasswordWindowMode::Unlock,
         .typed = "Nirra 99 ",
         .stored = "Nirra 99",
         .unlocks = false},
        {.name = "plain text, other case",
         .mode = PasswordWindowMode::Unlock,
         .typed = "nirra 99",
         .stored = "Nirra 99",
         .unlocks = false},
        {.name = "set-password mode, matching text",
         .mode = PasswordWindowMode::SetPassword,
         .typed = "",
         .stored = "",
         .unlocks = false},
        {.name = "set-password mode, hashed password",
         .mode = PasswordWindowMode::SetPassword,
         .typed = "passwd",
         .stored = kHashedPasswd,
         .unlocks = false},
    };
    for (const Case& c : cases) {
        // The rows share one test, so the trace is what names the row in a failure message.
        // EXPECT_EQ lets the remaining rows run after one fails.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TypedTextUnlocks(c.mode, c.typed, c.stored), c.unlocks);
    }
}

}  // namespace
