/*
 * Maps X keysyms to characters and applies them to the typed text; Enter and Backspace are picked
 * out first, and what remains is an edit only if it yields a character that the text accepts.
 */
#include "lock/PromptKeys.h"

#include <X11/keysym.h>

char32_t CodePointOfKeysym(unsigned long keysym) {
    if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff)) {
        return static_cast<char32_t>(keysym);
    }
    // The range starts at code point 0x100: 0x10020ac gives 0x20ac, the euro sign, while 0x1000041
    // gives 0.
    if (keysym >= 0x1000100 && keysym <= 0x110ffff) {
        return static_cast<char32_t>(keysym - 0x1000000);
    }
    // The keypad's keys type what they show (with Num Lock on, which gives
    // these keysyms).
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return U'0' + static_cast<char32_t>(keysym - XK_KP_0);
    switch (keysym) {
    case XK_KP_Space: return U' ';
    case XK_KP_Multiply: return U'*';
    case XK_KP_Add: return U'+';
    case XK_KP_Separator: return U',';
    case XK_KP_Subtract: return U'-';
    case XK_KP_Decimal: return U'.';
    case XK_KP_Divide: return U'/';
    case XK_KP_Equal: return U'=';
    default: return 0;
    }
}

PromptKeyResult ApplyPromptKey(TypedPassword& text, unsigned long keysym) {
    switch (keysym) {
    case XK_Return:
    case XK_KP_Enter: return PromptKeyResult::Submitted;
    case XK_BackSpace:
        if (text.Text().empty()) return PromptKeyResult::Ignored;
        text.Backspace();
        return PromptKeyResult::Edited;
    default: break;
    }
    const char32_t c = CodePointOfKeysym(keysym);
    // Zero is ruled out first, so it is never appended.
    return c != 0 && text.Append(c) ? PromptKeyResult::Edited : PromptKeyResult::Ignored;
}
