#include "settings/SettingsTable.h"

#include <type_traits>

const StoredSetting kStoredSettings[8] = {
    {"Music", &Tconfig::Music, 1, true},
    {"ScreenMode", &Tconfig::ScreenMode, 0, true},
    {"PicChangeSpeed", &Tconfig::PicChangeSpeed, 5000, true},
    {"RotateSpeed", &Tconfig::RotateSpeed, 100, true},
    {"BackGroundEnabled", &Tconfig::BackGroundEnabled, 1, true},
    {"BackGroundSpeed", &Tconfig::BackGroundSpeed, 50000, true},
    {"Separation", &Tconfig::Separation, 1, true},
    {"PasswordEnabled", &Tconfig::PasswordEnabled, 0, false},
};

const char* const kSettingsVersion = NIRRA_VERSION;

int32_t StoredValueOf(const Tconfig& record, const StoredSetting& setting) {
    return std::visit([&](auto field) { return static_cast<int32_t>(record.*field); }, setting.Field);
}

void SetField(Tconfig& record, const StoredSetting& setting, int32_t stored) {
    std::visit(
        [&](auto field) {
            using Value = std::remove_reference_t<decltype(record.*field)>;
            if constexpr (std::is_same_v<Value, bool>) {
                record.*field = stored != 0;
            } else if constexpr (std::is_same_v<Value, uint8_t>) {
                record.*field = static_cast<uint8_t>(stored & 0xff);
            } else {
                record.*field = stored;
            }
        },
        setting.Field);
}

void FillWithDefaults(Tconfig& record) {
    for (const StoredSetting& setting : kStoredSettings) {
        SetField(record, setting, setting.Default);
    }
}
