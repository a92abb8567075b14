/*
 * Ties each stored name to a pointer to its field, so one loop can handle fields of three types.
 * `std::visit` finds which pointer type a row holds, and the generic lambda is compiled once for
 * each.
 */
#include "settings/SettingsTable.h"

#include <type_traits>

// The count stands here and in the header, and a ninth row needs both raised.
const StoredSetting kStoredSettings[8] = {
    {"Music", &Settings::Music, 1, true},
    {"ScreenMode", &Settings::ScreenMode, 0, true},
    {"PicChangeSpeed", &Settings::PicChangeSpeed, 5000, true},
    {"RotateSpeed", &Settings::RotateSpeed, 100, true},
    {"BackGroundEnabled", &Settings::BackGroundEnabled, 1, true},
    {"BackGroundSpeed", &Settings::BackGroundSpeed, 50000, true},
    {"Separation", &Settings::Separation, 1, true},
    {"PasswordEnabled", &Settings::PasswordEnabled, 0, false},
};

const char* const kSettingsVersion = NIRRA_VERSION;

int32_t StoredValueOf(const Settings& record, const StoredSetting& setting) {
    return std::visit([&](auto field) { return static_cast<int32_t>(record.*field); }, setting.Field);
}

void SetField(Settings& record, const StoredSetting& setting, int32_t stored) {
    std::visit(
        [&](auto field) {
            using Value = std::remove_reference_t<decltype(record.*field)>;
            // Chosen at compile time, for each kind of field apart.
            if constexpr (std::is_same_v<Value, bool>) {
                record.*field = stored != 0;
            } else if constexpr (std::is_same_v<Value, uint8_t>) {
                // Higher bits are dropped without an error: a stored 300 becomes 44, and -1
                // becomes 255.
                record.*field = static_cast<uint8_t>(stored & 0xff);
            } else {
                record.*field = stored;
            }
        },
        setting.Field);
}

void FillWithDefaults(Settings& record) {
    for (const StoredSetting& setting : kStoredSettings) {
        SetField(record, setting, setting.Default);
    }
}
