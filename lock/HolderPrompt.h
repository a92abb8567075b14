#pragma once
// The holder's own password prompt, for when the saver cannot show its
// own: one line of text on the black cover, centred on the primary monitor,
// and below it a dot for each typed character. Enter checks the text
// against the stored form with the password library and the saver's rules
// (no stored password: the empty text unlocks; a wrong text empties the
// field), Backspace takes a character away. The typed text is wiped after
// each check.
#include <X11/Xlib.h>

#include "lock/TypedPassword.h"

class HolderPrompt {
public:
    // Draws on `window`, the holder's cover.
    HolderPrompt(Display* display, Window window);
    ~HolderPrompt();
    HolderPrompt(const HolderPrompt&) = delete;
    HolderPrompt& operator=(const HolderPrompt&) = delete;

    // Paints the prompt with the dots of what is typed so far.
    void Draw();
    // Takes a key pressed on the cover; true when it was the right password.
    bool OnKeyPress(XKeyEvent& event);

private:
    // Whether the typed text is the stored password, read from the store
    // now; a store that cannot be read unlocks nothing.
    bool TypedTextUnlocks();
    // The centre of the primary monitor (of the root window without RandR).
    void PrimaryCentre(int& x, int& y);

    Display* display_;
    Window window_;
    GC gc_ = nullptr;
    XFontStruct* font_ = nullptr;
    TypedPassword typed_;
};
