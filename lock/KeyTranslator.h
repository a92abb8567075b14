#pragma once
// What the keys of the holder's prompt type, with the keyboard's own
// keymap: any layout (Cyrillic, Greek, Latin with AltGr), its dead keys and
// Compose sequences, so that the password typed at the holder's prompt is
// the same text the saver's password window gets.
//
// It knows nothing of X: KeyboardState feeds it the server's keymap and
// modifier state, and a test feeds it a keymap compiled from rule names
// and the state that key presses would give.
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <cstddef>
#include <string>

#include "lock/TypedPassword.h"

// What one key press did.
enum class KeyEffect {
    Nothing,    // nothing typed: a modifier, a dead key, a sequence going on or cancelled
    Typed,      // characters were added to the text
    Enter,      // Return or the keypad's Enter
    BackSpace,  // BackSpace
    Escape,     // Escape
};

class KeyTranslator {
public:
    // The Compose table is read once here, for the locale the environment
    // names (LC_ALL, LC_CTYPE, LANG); see ComposeLocale. Without a keymap
    // (before UseKeymap or UseNames) no key types anything.
    KeyTranslator();
    ~KeyTranslator();
    KeyTranslator(const KeyTranslator&) = delete;
    KeyTranslator& operator=(const KeyTranslator&) = delete;

    // A keymap compiled from rule names, such as layout "us,ru", variant
    // ",intl" and options "compose:ralt"; its state starts with no modifier
    // and the first layout. False, and the keymap kept, when the names do
    // not compile.
    bool UseNames(const std::string& layout, const std::string& variant,
                  const std::string& options);
    // Takes `keymap` and `state` over (the server's, read by KeyboardState);
    // both are released here. A sequence being composed is dropped.
    void UseKeymap(xkb_keymap* keymap, xkb_state* state);
    // The server's modifiers and layout now (an XKB StateNotify).
    void UpdateMask(xkb_mod_mask_t depressed, xkb_mod_mask_t latched, xkb_mod_mask_t locked,
                    xkb_layout_index_t baseGroup, xkb_layout_index_t latchedGroup,
                    xkb_layout_index_t lockedGroup);

    // A press of `key` with the state as it is; what it types is added to
    // `text` directly. Return, BackSpace and Escape end a sequence being
    // composed (it types nothing) and then do their own work.
    KeyEffect Press(xkb_keycode_t key, TypedPassword& text);

    bool HasKeymap() const { return state_ != nullptr; }
    bool CanCompose() const { return compose_ != nullptr; }
    // Caps Lock is locked on.
    bool CapsLockOn() const;
    // How many layouts (XKB groups) the keymap has.
    size_t Layouts() const;
    // The name of the layout in use, such as "Russian"; empty without one.
    std::string LayoutName() const;

    xkb_context* Context() const { return context_; }
    xkb_keymap* Keymap() const { return keymap_; }
    xkb_state* State() const { return state_; }

    // The locale whose Compose table is read: the first of LC_ALL,
    // LC_CTYPE and LANG that is set, or "en_US.UTF-8" when none is or it is
    // C or POSIX (whose tables hold no sequences worth typing).
    static std::string ComposeLocale();

private:
    // Feeds the key's keysym to the sequence being composed; true when the
    // sequence took it (its text, once complete, is added to `text`).
    bool Compose(xkb_keysym_t keysym, TypedPassword& text, KeyEffect& effect);
    void ResetCompose();

    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    xkb_compose_table* composeTable_ = nullptr;
    xkb_compose_state* compose_ = nullptr;
};
