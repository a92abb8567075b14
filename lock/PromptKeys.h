#pragma once
// What a key does at the holder's own prompt, as plain logic: Enter (or the
// keypad's) submits, Backspace takes the last character away, a key that
// types a character adds it; every other key does nothing. The keys are X
// keysyms, after the keyboard's modifiers were applied (XLookupString).
#include "lock/TypedPassword.h"

enum class PromptKeyResult { Ignored, Edited, Submitted };

// The character a keysym types, or 0 when it types none: Latin-1 keysyms
// are their own code points, keysyms 0x1000000 + U are the code point U, and
// the keypad's digits and signs are their characters.
char32_t CodePointOfKeysym(unsigned long keysym);

// Applies one key to the typed text.
PromptKeyResult ApplyPromptKey(TypedPassword& text, unsigned long keysym);
