#pragma once
// The text typed at the holder's own prompt. It lives in a SecretPage (a
// page of its own, locked into memory where the system allows it, left out
// of core dumps), and it is wiped after each check and whenever it is given
// up. Nothing here copies it. The holder's check makes two copies and
// wipes each when it is done with it: one in a secret page of its own
// (PasswordCheckJob), for the length of the check, and one in an ordinary
// string, for the call of the password library, which takes a string
// (TypedTextUnlocks).
#include <cstddef>
#include <string_view>

#include "system/SecretPage.h"

class TypedPassword {
public:
    // The longest text kept, in bytes of UTF-8; longer typing is ignored.
    static constexpr size_t kCapacity = 1024;

    TypedPassword();
    TypedPassword(const TypedPassword&) = delete;
    TypedPassword& operator=(const TypedPassword&) = delete;

    // Adds one character, UTF-8 encoded. False (and nothing added) for a
    // control character, a code point that is no character, or one that
    // no longer fits.
    bool Append(char32_t codePoint);
    // Adds each character of UTF-8 `text` as Append does; a malformed
    // sequence ends the reading there. True when any character was added.
    bool AppendUtf8(std::string_view text);
    // Takes the last character away; nothing when the text is empty.
    void Backspace();
    // Overwrites the whole text and empties it.
    void Wipe();

    // The text as typed, valid until the next change.
    std::string_view Text() const { return {bytes_, size_}; }
    // How many characters were typed: one dot each on the prompt.
    size_t Characters() const;
    // Whether the page is locked into memory (mlock was allowed).
    bool Locked() const { return page_.Locked(); }

private:
    SecretPage page_;  // wiped and given back with the text
    char* bytes_;
    size_t size_ = 0;
};
