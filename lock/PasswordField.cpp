/*
 * Applies key presses to the typed text and switches between editing and checking: Submit starts a
 * check, and Refused reopens the field.
 */
#include "lock/PasswordField.h"

PromptKeyResult PasswordField::Press(KeyTranslator& keys, xkb_keycode_t key) {
    if (checking_) return PromptKeyResult::Ignored;
    // Taken before the translator, which is handed the text, can change it.
    const bool wasEmpty = typed_.Text().empty();
    switch (keys.Press(key, typed_)) {
    case KeyEffect::Enter: return Submit();
    case KeyEffect::BackSpace:
        if (wasEmpty) return PromptKeyResult::Ignored;
        typed_.Backspace();
        break;
    case KeyEffect::Escape:
        if (wasEmpty) return PromptKeyResult::Ignored;
        typed_.Wipe();
        break;
    case KeyEffect::Typed: break;
    case KeyEffect::Nothing: return PromptKeyResult::Ignored;
    }
    return PromptKeyResult::Edited;
}

PromptKeyResult PasswordField::Submit() {
    if (emptyRefused_ && typed_.Text().empty()) return PromptKeyResult::Ignored;
    checking_ = true;
    return PromptKeyResult::Submitted;
}

void PasswordField::Refused() {
    // Read before the wipe, which would make every refused text look empty and block the next
    // Return.
    emptyRefused_ = typed_.Text().empty();
    typed_.Wipe();
    checking_ = false;
}
