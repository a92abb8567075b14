/*
 * Loads the password settings afresh, compares a typed text with them and turns a failed load into
 * a refusal.
 */
#include "lock/HolderPasswordCheck.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "passwordhash/PasswordHash.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"

bool TypedTextUnlocks(std::string_view typed) {
    Settings settings;
    try {
        LoadPasswordSettings(settings);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "nirra-holder: the stored password cannot be read: %s\n",
                     error.what());
        return false;
    }
    // The password library takes a string: this copy is wiped at once.
    std::string copy(typed);
    const bool right = CheckPassword(copy, settings.Password);
    // A plain memset could be optimised away here, since the string is not read again before it is
    // destroyed.
    explicit_bzero(copy.data(), copy.size());
    return right;
}
