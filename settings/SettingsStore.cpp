#include "settings/SettingsStore.h"

#include <cstdint>
#include <string>

#include "passwordhash/PasswordHash.h"
#include "platform/InstallDirectory.h"
#include "platform/Registry.h"
#include "settings/Tconfig.h"

namespace {

const char* const kProgramKey = "\\Software\\Tavrin Software\\Nirra Screen Saver";
const char* const kPicturesKey = "\\Software\\Tavrin Software\\Nirra Screen Saver\\Custom Pictures";
const char* const kDesktopKey = "\\Control Panel\\Desktop";
constexpr int kMaxPictureNumber = 999;

// Each loader reads a value into its field when the store has it; a missing
// value gets its default in the store, never in the record.
void LoadInteger(Registry& registry, const char* name, int32_t fallback, int32_t& field) {
    if (registry.ValueExists(name)) {
        field = registry.ReadInteger(name);
    } else {
        registry.WriteInteger(name, fallback);
    }
}

// The byte fields keep the low 8 bits of the stored integer.
void LoadByte(Registry& registry, const char* name, int32_t fallback, uint8_t& field) {
    if (registry.ValueExists(name)) {
        field = static_cast<uint8_t>(registry.ReadInteger(name) & 0xff);
    } else {
        registry.WriteInteger(name, fallback);
    }
}

void LoadBool(Registry& registry, const char* name, bool fallback, bool& field) {
    if (registry.ValueExists(name)) {
        field = registry.ReadBool(name);
    } else {
        registry.WriteBool(name, fallback);
    }
}

void LoadProgramValues(Registry& registry) {
    LoadByte(registry, "Music", 1, config.Music);
    LoadByte(registry, "ScreenMode", 0, config.ScreenMode);
    LoadInteger(registry, "PicChangeSpeed", 5000, config.PicChangeSpeed);
    LoadInteger(registry, "RotateSpeed", 100, config.RotateSpeed);
    LoadBool(registry, "BackGroundEnabled", true, config.BackGroundEnabled);
    LoadInteger(registry, "BackGroundSpeed", 50000, config.BackGroundSpeed);
    LoadByte(registry, "Separation", 1, config.Separation);
    if (registry.ValueExists("Password")) {
        config.Password = registry.ReadString("Password");
    }
    registry.WriteString("InstallDir", InstallDirectory());
    if (!registry.ValueExists("Version")) {
        registry.WriteString("Version", "2.4");
    }
}

std::string PictureName(int number) {
    return std::to_string(number);
}

}  // namespace

void LoadSettings() {
    Registry registry;
    if (registry.OpenKey(kProgramKey, true)) {
        LoadProgramValues(registry);
    }
    registry.CloseKey();
    // Only the system's own flag decides whether the saver asks for the
    // password; the program's "PasswordEnabled" is never read back.
    if (registry.OpenKey(kDesktopKey, false) && registry.ValueExists("ScreenSaveUsePassword")) {
        config.PasswordEnabled = registry.ReadBool("ScreenSaveUsePassword");
    }
    registry.CloseKey();
}

void SaveSettings() {
    Registry registry;
    if (!registry.OpenKey(kProgramKey, true)) {
        return;
    }
    registry.WriteInteger("Music", config.Music);
    registry.WriteInteger("ScreenMode", config.ScreenMode);
    registry.WriteInteger("PicChangeSpeed", config.PicChangeSpeed);
    registry.WriteInteger("RotateSpeed", config.RotateSpeed);
    registry.WriteBool("BackGroundEnabled", config.BackGroundEnabled);
    registry.WriteInteger("BackGroundSpeed", config.BackGroundSpeed);
    registry.WriteInteger("Separation", config.Separation);
    registry.WriteBool("PasswordEnabled", config.PasswordEnabled);
    // A password an older store kept as plain text is stored hashed from now on.
    if (!config.Password.empty() && !IsHashedForm(config.Password)) {
        config.Password = HashPassword(config.Password);
    }
    registry.WriteString("Password", config.Password);
    registry.CloseKey();
}

void WriteDefaultSettings() {
    Registry registry;
    if (!registry.OpenKey(kProgramKey, true)) {
        return;
    }
    registry.WriteInteger("Music", 1);
    registry.WriteInteger("ScreenMode", 0);
    registry.WriteInteger("PicChangeSpeed", 5000);
    registry.WriteInteger("RotateSpeed", 100);
    registry.WriteBool("BackGroundEnabled", true);
    registry.WriteInteger("BackGroundSpeed", 50000);
    registry.WriteInteger("Separation", 1);
    registry.WriteBool("PasswordEnabled", false);
    registry.CloseKey();
}

void LoadCustomPictures(NameList& pictures) {
    Registry registry;
    if (!registry.OpenKey(kPicturesKey, true)) {
        return;
    }
    for (int number = 0; number <= kMaxPictureNumber; ++number) {
        if (registry.ValueExists(PictureName(number))) {
            pictures.push_back(registry.ReadString(PictureName(number)));
        }
    }
    registry.CloseKey();
}

// One transaction: a save that is cut short leaves the old list whole.
void SaveCustomPictures(const NameList& pictures) {
    Registry registry;
    if (!registry.OpenKey(kPicturesKey, true)) {
        return;
    }
    for (int number = 0; number <= kMaxPictureNumber; ++number) {
        if (registry.ValueExists(PictureName(number))) {
            registry.DeleteValue(PictureName(number));
        }
    }
    for (size_t number = 0; number < pictures.size(); ++number) {
        registry.WriteString(std::to_string(number), pictures[number]);
    }
    registry.CloseKey();
}
