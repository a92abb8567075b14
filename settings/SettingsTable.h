#pragma once
// The one list of the settings the store keeps under the program key: each
// value's name, the field of Settings it holds and its default, in the order
// the store reads and writes them. Load, save, the defaults the store writes
// and the Control Panel's defaults all come from this table.
#include <cstdint>
#include <type_traits>
#include <variant>

#include "settings/Settings.h"

// The field a stored value holds. Every value is stored as a 32-bit
// integer; the kind of the field says how it is read back: a mode keeps the
// low 8 bits as its code, whether or not an enumerator names it, a boolean
// is true when not 0.
using SettingField =
    std::variant<MusicMode Settings::*, ScreenResolution Settings::*, SeparationMode Settings::*,
                 int32_t Settings::*, bool Settings::*>;

struct StoredSetting {
    const char* Name;
    SettingField Field;
    int32_t Default;
    // False for "PasswordEnabled": written, never read back, since only the
    // system's own flag decides whether the saver asks for the password.
    bool Loaded = true;
};

// The table, in store order ("Music" first, "PasswordEnabled" last).
extern const StoredSetting kStoredSettings[8];

// The version the store records on a first run.
extern const char* const kSettingsVersion;

// The code the store keeps for a mode.
template <typename Mode>
requires std::is_enum_v<Mode>
constexpr int32_t StoredCode(Mode mode) {
    return static_cast<int32_t>(mode);
}

// The mode a stored code stands for: its low 8 bits, so that 256 reads as
// 0 and -1 as 255.
template <typename Mode>
requires std::is_enum_v<Mode>
constexpr Mode ModeOfCode(int32_t stored) {
    return static_cast<Mode>(stored & 0xff);
}

// The field's value as the store writes it.
int32_t StoredValueOf(const Settings& record, const StoredSetting& setting);

// Puts a stored integer into the field, by the field's kind.
void SetField(Settings& record, const StoredSetting& setting, int32_t stored);

// Gives every field of the table its default; `Password` is left alone,
// since it has none.
void FillWithDefaults(Settings& record);
