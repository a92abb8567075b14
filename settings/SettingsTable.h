#pragma once
// The one list of the settings the store keeps under the program key: each
// value's name, the field of Settings it holds and its default, in the order
// the store reads and writes them. Load, save, the defaults the store writes
// and the Control Panel's defaults all come from this table.
#include <cstdint>
#include <variant>

#include "settings/Settings.h"

// The field a stored value holds. Every value is stored as a 32-bit
// integer; the kind of the field says how it is read back: a byte field
// keeps the low 8 bits, a boolean is true when not 0.
using SettingField = std::variant<uint8_t Settings::*, int32_t Settings::*, bool Settings::*>;

struct StoredSetting {
    const char* Name;
    SettingField Field;
    int32_t Default;
    // False for "PasswordEnabled": written, never read back, since only the
    // system's own flag decides whether the saver asks for the password.
    bool Loaded;
};

// The table, in store order ("Music" first, "PasswordEnabled" last).
extern const StoredSetting kStoredSettings[8];

// The version the store records on a first run.
extern const char* const kSettingsVersion;

// The field's value as the store writes it.
int32_t StoredValueOf(const Settings& record, const StoredSetting& setting);

// Puts a stored integer into the field, by the field's kind.
void SetField(Settings& record, const StoredSetting& setting, int32_t stored);

// Gives every field of the table its default; `Password` is left alone,
// since it has none.
void FillWithDefaults(Settings& record);
