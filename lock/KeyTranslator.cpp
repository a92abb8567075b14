/*
 * Turns key presses into UTF-8 password text with libxkbcommon. Press looks a key up in the
 * current state: the editing keys are answered at once, other keysyms go to the Compose state
 * first, and a key that starts or continues no sequence types what the state gives it. Keymap and
 * state are replaced as a pair and the Compose state is reset with them, so a sequence never spans
 * two keymaps. A context, keymap or Compose table that could not be made stays null, and the
 * methods that need it then do nothing or report failure.
 */
#include "lock/KeyTranslator.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// The locale whose Compose table stands in when the environment's has none.
const char kFallbackLocale[] = "en_US.UTF-8";

// Adds the UTF-8 text that one of xkbcommon's *_get_utf8 calls writes.
// The buffer holds part of the password, so it is wiped before it goes.
template <typename Writer>
bool AddUtf8(TypedPassword& text, Writer write) {
    char buffer[64];
    const int length = write(buffer, sizeof buffer);
    bool added = false;
    // The writers return the length the whole text needs, without its NUL, even when it was cut
    // short. So 63 bytes fit and 64 mean a truncated text, which is dropped whole; zero or less
    // means no text.
    if (length > 0 && static_cast<size_t>(length) < sizeof buffer) {
        added = text.AppendUtf8(std::string_view(buffer, static_cast<size_t>(length)));
    }
    // A plain memset just before the buffer goes out of scope could be optimised away;
    // explicit_bzero is not.
    explicit_bzero(buffer, sizeof buffer);
    return added;
}

}  // namespace

KeyTranslator::KeyTranslator() {
    context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context_) return;
    const std::string locale = ComposeLocale();
    composeTable_ = xkb_compose_table_new_from_locale(context_, locale.c_str(),
                                                      XKB_COMPOSE_COMPILE_NO_FLAGS);
    if (!composeTable_ && locale != kFallbackLocale) {
        composeTable_ = xkb_compose_table_new_from_locale(context_, kFallbackLocale,
                                                          XKB_COMPOSE_COMPILE_NO_FLAGS);
    }
    // Without any table the keys still type what they show; dead keys and
    // Compose type nothing then.
    if (composeTable_) compose_ = xkb_compose_state_new(composeTable_, XKB_COMPOSE_STATE_NO_FLAGS);
}

// The unref calls do nothing on null, so this also serves an object whose constructor stopped
// early.
KeyTranslator::~KeyTranslator() {
    xkb_compose_state_unref(compose_);
    xkb_compose_table_unref(composeTable_);
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
}

// An empty variable counts as unset: LC_ALL="" with LANG=de_DE.UTF-8 gives de_DE.UTF-8. C or POSIX
// ends the search instead of passing it on, because the earlier variable outranks the later:
// LC_ALL=C with LANG=ru_RU.UTF-8 gives en_US.UTF-8.
std::string KeyTranslator::ComposeLocale() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        if (std::strcmp(value, "C") == 0 || std::strcmp(value, "POSIX") == 0) break;
        return value;
    }
    return kFallbackLocale;
}

bool KeyTranslator::UseNames(const std::string& layout, const std::string& variant,
                             const std::string& options) {
    if (!context_) return false;
    const xkb_rule_names names{"evdev", "pc105", layout.c_str(), variant.c_str(), options.c_str()};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    xkb_state* state = keymap ? xkb_state_new(keymap) : nullptr;
    // Nothing is replaced until both objects exist, so a failure leaves the old pair in use.
    if (!state) {
        xkb_keymap_unref(keymap);
        return false;
    }
    UseKeymap(keymap, state);
    return true;
}

// The caller's references pass to this object. The old pair is released first, so passing the pair
// already held, without references of its own, would leave dangling pointers.
void KeyTranslator::UseKeymap(xkb_keymap* keymap, xkb_state* state) {
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    state_ = state;
    ResetCompose();
}

void KeyTranslator::UpdateMask(xkb_mod_mask_t depressed, xkb_mod_mask_t latched,
                               xkb_mod_mask_t locked, xkb_layout_index_t baseGroup,
                               xkb_layout_index_t latchedGroup, xkb_layout_index_t lockedGroup) {
    if (state_)
        xkb_state_update_mask(state_, depressed, latched, locked, baseGroup, latchedGroup,
                              lockedGroup);
}

KeyEffect KeyTranslator::Press(xkb_keycode_t key, TypedPassword& text) {
    if (!state_) return KeyEffect::Nothing;
    // Gives NoSymbol when the key has no keysym or several at once; such a key skips Compose and
    // is asked for its text directly.
    const xkb_keysym_t keysym = xkb_state_key_get_one_sym(state_, key);
    // These keys must return before any text is asked for: xkbcommon gives them control
    // characters, such as a carriage return for Return, which would end up in the password.
    switch (keysym) {
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter: ResetCompose(); return KeyEffect::Enter;
    case XKB_KEY_BackSpace: ResetCompose(); return KeyEffect::BackSpace;
    case XKB_KEY_Escape: ResetCompose(); return KeyEffect::Escape;
    default: break;
    }
    KeyEffect effect = KeyEffect::Nothing;
    if (keysym != XKB_KEY_NoSymbol && Compose(keysym, text, effect)) return effect;
    // Not part of a sequence: the key types what the state gives it, with
    // Caps Lock's capitals and the keypad's digits under Num Lock.
    const bool added = AddUtf8(text, [this, key](char* buffer, size_t size) {
        return xkb_state_key_get_utf8(state_, key, buffer, size);
    });
    return added ? KeyEffect::Typed : KeyEffect::Nothing;
}

bool KeyTranslator::Compose(xkb_keysym_t keysym, TypedPassword& text, KeyEffect& effect) {
    // A modifier is ignored by the sequence, which goes on after it.
    if (!compose_ || xkb_compose_state_feed(compose_, keysym) != XKB_COMPOSE_FEED_ACCEPTED) {
        return false;
    }
    // With dead_acute and then e, the first key gives COMPOSING and types nothing, the second
    // gives COMPOSED and types "é". NOTHING hands the key back to Press to be typed normally,
    // while the key that cancels a sequence is swallowed with it.
    switch (xkb_compose_state_get_status(compose_)) {
    case XKB_COMPOSE_NOTHING: return false;
    case XKB_COMPOSE_COMPOSING: return true;
    case XKB_COMPOSE_CANCELLED: ResetCompose(); return true;
    case XKB_COMPOSE_COMPOSED: break;
    }
    bool added = AddUtf8(text, [this](char* buffer, size_t size) {
        return xkb_compose_state_get_utf8(compose_, buffer, size);
    });
    // A sequence whose result is a keysym alone types that keysym's text.
    if (!added) {
        const xkb_keysym_t result = xkb_compose_state_get_one_sym(compose_);
        added = AddUtf8(text, [result](char* buffer, size_t size) {
            // Unlike the other writers this call counts the NUL: "é" returns 3, so 2 is passed on.
            // Its 0 (no text) and -1 (buffer too small) become negative, which AddUtf8 refuses.
            return xkb_keysym_to_utf8(result, buffer, size) - 1;
        });
    }
    ResetCompose();
    if (added) effect = KeyEffect::Typed;
    return true;
}

void KeyTranslator::ResetCompose() {
    if (compose_) xkb_compose_state_reset(compose_);
}

bool KeyTranslator::CapsLockOn() const {
    // The call returns -1 when the keymap has no such modifier, so the comparison makes that count
    // as off.
    return state_ &&
           xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_CAPS, XKB_STATE_MODS_LOCKED) > 0;
}

size_t KeyTranslator::Layouts() const {
    return keymap_ ? xkb_keymap_num_layouts(keymap_) : 0;
}

std::string KeyTranslator::LayoutName() const {
    if (!state_) return {};
    const xkb_layout_index_t layout = xkb_state_serialize_layout(state_,
                                                                 XKB_STATE_LAYOUT_EFFECTIVE);
    const char* name = xkb_keymap_layout_get_name(keymap_, layout);
    // A layout may have no name, and a std::string must not be built from null.
    return name ? name : "";
}
