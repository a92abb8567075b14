#pragma once
// The check of a text typed at the holder's own prompt, with the saver's
// rules: the stored form is read from the store at each check (no stored
// password: the empty text unlocks), and a store that cannot be read
// unlocks nothing. It may run on a thread of its own: it touches no X
// connection and no state of the holder.
#include <string_view>

// Whether `typed` is the stored password.
bool TypedTextUnlocks(std::string_view typed);
