/*
 * Ties each stored integer to a field of the settings record by a pointer to member held in a
 * variant. Visiting that variant serves both directions, so one table row drives reading and
 * writing alike.  The field's type picks the conversion, and the functions keep no state between
 * calls.
 */
#include "settings/SettingsTable.h"

#include <type_traits>

// Changing a Name makes the loader find the value missing and write the default under the new
// name.
const StoredSetting kStoredSettings[8] = {
    {.Name = "Music", .Field = &Settings::Music, .Default = StoredCode(MusicMode::PlayOnce)},
    {.Name = "ScreenMode",
     .Field = &Settings::ScreenMode,
     .Default = StoredCode(ScreenResolution::Size640x480)},
    {.Name = "PicChangeSpeed", .Field = &Settings::PicChangeSpeed, .Default = 5000},
    {.Name = "RotateSpeed", .Field = &Settings::RotateSpeed, .Default = 100},
    {.Name = "BackGroundEnabled", .Field = &Settings::BackGroundEnabled, .Default = 1},
    {.Name = "BackGroundSpeed", .Field = &Settings::BackGroundSpeed, .Default = 50000},
    {.Name = "Separation",
     .Field = &Settings::Separation,
     .Default = StoredCode(SeparationMode::InAndOut)},
    {.Name = "PasswordEnabled", .Field = &Settings::PasswordEnabled, .Default = 0, .Loaded = false},
};

const char* const kSettingsVersion = NIRRA_VERSION;

int32_t StoredValueOf(const Settings& record, const StoredSetting& setting) {
    // A mode's code is its value, as StoredCode has it.
    return std::visit([&](auto field) { return static_cast<int32_t>(record.*field); },
                      setting.Field);
}

void SetField(Settings& record, const StoredSetting& setting, int32_t stored) {
    // The lambda is instantiated for each field type, so the branches need if constexpr:
    // ModeOfCode does not compile for an int32_t.
    std::visit(
        [&](auto field) {
            using Value = std::remove_reference_t<decltype(record.*field)>;
            if constexpr (std::is_same_v<Value, bool>) {
                record.*field = stored != 0;
            } else if constexpr (std::is_enum_v<Value>) {
                // A stored 258 gives code 2, so Music becomes Repeatedly and the next save writes
                // 2.
                record.*field = ModeOfCode<Value>(stored);
            } else {
                record.*field = stored;
            }
        },
        setting.Field);
}

void FillWithDefaults(Settings& record) {
    // Loaded is not consulted here, so PasswordEnabled is reset to false too.
    for (const StoredSetting& setting : kStoredSettings) {
        SetField(record, setting, setting.Default);
    }
}
