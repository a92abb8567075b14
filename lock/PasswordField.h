#pragma once
// The password field of the holder's prompt, as plain logic: the typed
// text, what each key does to it, and when Return asks for a check.
//
// Return submits the text for a check, which the holder runs; until it
// answers (Refused, or the lock's end) the field takes no key, so the text
// under check stays as it is and one check runs at a time. Return submits
// only a text that differs from the one refused last: the first Return does
// submit, even on an empty field (with no stored password the empty text
// unlocks), but once the empty text was refused a held or flooded Return on
// the empty field starts no check. A refused text is wiped, so the field is
// empty after each refusal; a text typed into it is new then, and is checked
// even when it is the refused one again, since the refused text is not
// kept to compare.
//
// BackSpace takes the last character away; Escape empties the field, so a
// user who lost count of the typed dots can start over.
#include <string_view>

#include "lock/KeyTranslator.h"
#include "lock/TypedPassword.h"

enum class PromptKeyResult {
    Ignored,    // the field is as it was
    Edited,     // the text changed: the dots are drawn again
    Submitted,  // the text waits for its check
};

class PasswordField {
public:
    // Applies one key press, translated by `keys`.
    PromptKeyResult Press(KeyTranslator& keys, xkb_keycode_t key);
    // The check refused the text: wiped, and remembered as refused.
    void Refused();

    std::string_view Text() const { return typed_.Text(); }
    size_t Characters() const { return typed_.Characters(); }
    // A submitted text waits for the check's answer.
    bool Checking() const { return checking_; }

private:
    PromptKeyResult Submit();

    TypedPassword typed_;
    bool checking_ = false;
    bool emptyRefused_ = false;  // the text refused last was the empty one
};
