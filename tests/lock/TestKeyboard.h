#pragma once
// Stands in for the X server's keyboard in the tests of the prompt's keys:
// a state of its own on the translator's keymap, changed by each key as the
// server changes its own, and handed to the translator after each change as
// an XKB StateNotify hands it. A key press reaches the translator with the
// state as it was before that key, as the server reports it.
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "lock/KeyTranslator.h"

class TestKeyboard {
public:
    explicit TestKeyboard(KeyTranslator& keys)
        : keys_(keys), server_(xkb_state_new(keys.Keymap())) {}
    ~TestKeyboard() { xkb_state_unref(server_); }
    TestKeyboard(const TestKeyboard&) = delete;
    TestKeyboard& operator=(const TestKeyboard&) = delete;

    // The key whose first level shows `name` (a keysym name) on the layout
    // in use, found in the keymap; 0 when there is none.
    xkb_keycode_t KeyOf(const std::string& name) const {
        struct Search {
            xkb_keysym_t keysym;
            xkb_layout_index_t layout;
            xkb_keycode_t found;
        } search{xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS),
                 xkb_state_serialize_layout(server_, XKB_STATE_LAYOUT_EFFECTIVE), 0};
        xkb_keymap_key_for_each(
            keys_.Keymap(),
            [](xkb_keymap* keymap, xkb_keycode_t key, void* data) {
                auto& s = *static_cast<Search*>(data);
                const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(keymap, key);
                if (s.found != 0 || layouts == 0) return;
                const xkb_keysym_t* syms = nullptr;
                const int count = xkb_keymap_key_get_syms_by_level(keymap, key, s.layout % layouts,
                                                                   0, &syms);
                if (count == 1 && syms[0] == s.keysym) s.found = key;
            },
            &search);
        return search.found;
    }

    // Types `strokes`, words parted by spaces, each word keysym names
    // joined by '+' ("Shift_L+g r"): a word's keys go down in order and up
    // in reverse. `press` gets each key press.
    void Type(const std::string& strokes, const std::function<void(xkb_keycode_t)>& press) {
        std::istringstream words(strokes);
        std::string word;
        while (words >> word) {
            std::vector<xkb_keycode_t> held;
            std::istringstream names(word);
            std::string name;
            while (std::getline(names, name, '+')) {
                const xkb_keycode_t key = KeyOf(name);
                if (key == 0) {
                    ADD_FAILURE() << "no key shows " << name;
                    continue;
                }
                press(key);
                Change(key, XKB_KEY_DOWN);
                held.push_back(key);
            }
            for (auto key = held.rbegin(); key != held.rend(); ++key) Change(*key, XKB_KEY_UP);
        }
    }

private:
    void Change(xkb_keycode_t key, xkb_key_direction direction) {
        if (!xkb_state_update_key(server_, key, direction)) return;
        keys_.UpdateMask(xkb_state_serialize_mods(server_, XKB_STATE_MODS_DEPRESSED),
                         xkb_state_serialize_mods(server_, XKB_STATE_MODS_LATCHED),
                         xkb_state_serialize_mods(server_, XKB_STATE_MODS_LOCKED),
                         xkb_state_serialize_layout(server_, XKB_STATE_LAYOUT_DEPRESSED),
                         xkb_state_serialize_layout(server_, XKB_STATE_LAYOUT_LATCHED),
                         xkb_state_serialize_layout(server_, XKB_STATE_LAYOUT_LOCKED));
    }

    KeyTranslator& keys_;
    xkb_state* server_;
};
