#pragma once
// The holder's own password prompt, for when the saver cannot show its
// own: one line of text on the black cover, centred on the primary monitor,
// below it a dot for each typed character, and below those what the user
// should know of the keyboard: that Caps Lock is on, and which layout is in
// use when the keymap has more than one. The keys are read with the
// keyboard's own keymap (KeyboardState), so every layout, dead key and
// Compose sequence types what it would in the saver's password window.
//
// The prompt does not check the text: Return reports a submit, the holder
// runs the check and answers (Refused, or the lock ends). PasswordField
// tells the field's rules.
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lock/KeyboardState.h"
#include "lock/PasswordField.h"

class HolderPrompt {
public:
    // Draws on `window`, the holder's cover.
    HolderPrompt(Display* display, Window window);
    ~HolderPrompt();
    HolderPrompt(const HolderPrompt&) = delete;
    HolderPrompt& operator=(const HolderPrompt&) = delete;

    // The keys and the keyboard's changes come on `connection` from now on
    // (the grab connection, made anew after each take-over).
    void UseConnection(xcb_connection_t* connection);
    // Takes an event of that connection: a key press, or a change of the
    // keyboard (redrawn when Caps Lock or the layout changed).
    PromptKeyResult OnGrabEvent(const xcb_generic_event_t* event);
    // A key press that came another way (on the cover's own connection).
    PromptKeyResult OnKey(uint8_t keycode);

    // The submitted text, unchanged until Refused.
    std::string_view Typed() const { return field_.Text(); }
    // The check refused the text: the field is emptied and drawn again.
    void Refused();

    // Paints the prompt with the dots of what is typed so far.
    void Draw();

private:
    // The lines under the dots now, of the keyboard: none, one or two.
    std::vector<std::string> KeyboardNotes() const;
    // Draws `text` (UTF-8) centred on `x` with its baseline at `y`.
    void DrawCentred(const std::string& text, int x, int y);
    // The centre of the primary monitor (of the root window without RandR).
    void PrimaryCentre(int& x, int& y);

    Display* display_;
    Window window_;
    GC gc_ = nullptr;
    XFontStruct* font_ = nullptr;
    KeyboardState keyboard_;
    PasswordField field_;
    std::vector<std::string> shownNotes_;  // the keyboard's lines drawn last
};
