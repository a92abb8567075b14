#pragma once
// The holder's own password prompt, for when the saver cannot show its
// own: one line of text on the black cover, centred on the primary monitor,
// and below it a dot for each typed character. Enter asks the holder to
// check the text (no stored password: the empty text unlocks; a wrong text
// empties the field), Backspace takes a character away. The typed text is
// wiped after each check.
#include <X11/Xlib.h>

#include "lock/PromptKeys.h"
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
    // Takes a key pressed on the cover: Submitted when Enter asks for a
    // check of the typed text, which the holder runs.
    PromptKeyResult OnKeyPress(XKeyEvent& event);
    // The text typed so far.
    std::string_view Typed() const { return typed_.Text(); }
    // The check said wrong: the text is wiped and the field shows empty.
    void Refused();

private:
    // The centre of the primary monitor (of the root window without RandR).
    void PrimaryCentre(int& x, int& y);

    Display* display_;
    Window window_;
    GC gc_ = nullptr;
    XFontStruct* font_ = nullptr;
    TypedPassword typed_;
};
