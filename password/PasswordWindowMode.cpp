/*
 * Passes the typed text to CheckPassword only in unlock mode; SetPassword short-circuits to false.
 */
#include "password/PasswordWindowMode.h"

#include "passwordhash/PasswordHash.h"

bool TypedTextUnlocks(PasswordWindowMode mode, const std::string& typed,
                      const std::string& stored) {
    return mode == PasswordWindowMode::Unlock && CheckPassword(typed, stored);
}
