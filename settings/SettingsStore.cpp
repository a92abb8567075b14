/*
 * Moves the settings between the record and the registry. Integer values go through the
 * kStoredSettings table, the password is handled by itself, and the user's pictures sit under
 * their own key as numbered values. Loading also fills gaps in the store, so a default written by
 * one load reaches the record only with the next. When a key cannot be opened, its part is skipped
 * without an error and the record keeps what it had.
 */
#include "settings/SettingsStore.h"

#include <string>

#include "passwordhash/PasswordHash.h"
#include "registry/Registry.h"
#include "settings/Settings.h"
#include "settings/SettingsTable.h"
#include "system/InstallDirectory.h"

namespace {

const char* const kProgramKey = "\\Software\\Tavrin Software\\Nirra Screen Saver";
const char* const kPicturesKey = "\\Software\\Tavrin Software\\Nirra Screen Saver\\Custom Pictures";
const char* const kDesktopKey = "\\Control Panel\\Desktop";
// Loading and clearing try the names "0" to "999", 1000 in all.
constexpr int kMaxPictureNumber = 999;

// A value in the store is read into its field; a missing one gets its
// default in the store, never in the record.
void LoadProgramValues(Registry& registry, Settings& settings) {
    for (const StoredSetting& setting : kStoredSettings) {
        // An entry not marked Loaded is neither read nor given its default here, though saving
        // still writes it.
        if (!setting.Loaded) {
            continue;
        }
        if (registry.ValueExists(setting.Name)) {
            SetField(settings, setting, registry.ReadInteger(setting.Name));
        } else {
            registry.WriteInteger(setting.Name, setting.Default);
        }
    }
    // A missing password gets no default, and the record's password stays as it was.
    if (registry.ValueExists("Password")) {
        settings.Password = registry.ReadString("Password");
    }
    // The directory is rewritten on every load, so it follows a moved program, while a version
    // already stored is kept.
    registry.WriteString("InstallDir", InstallDirectory());
    if (!registry.ValueExists("Version")) {
        registry.WriteString("Version", kSettingsVersion);
    }
}

std::string PictureName(int number) {
    return std::to_string(number);
}

}  // namespace

void LoadSettings(Settings& settings) {
    Registry registry;
    if (registry.OpenKey(kProgramKey, true)) {
        LoadProgramValues(registry, settings);
    }
    // The same Registry object opens the second key, so the first is closed before that.
    registry.CloseKey();
    // Only the system's own flag decides whether the saver asks for the
    // password; the program's "PasswordEnabled" is never read back.
    if (registry.OpenKey(kDesktopKey, false) && registry.ValueExists("ScreenSaveUsePassword")) {
        settings.PasswordEnabled = registry.ReadBool("ScreenSaveUsePassword");
    }
    registry.CloseKey();
}

// Refreshes only the password and its flag. Unlike LoadSettings it writes nothing, and a missing
// value leaves its field alone.
void LoadPasswordSettings(Settings& settings) {
    Registry registry;
    if (registry.OpenKey(kProgramKey, false) && registry.ValueExists("Password")) {
        settings.Password = registry.ReadString("Password");
    }
    registry.CloseKey();
    if (registry.OpenKey(kDesktopKey, false) && registry.ValueExists("ScreenSaveUsePassword")) {
        settings.PasswordEnabled = registry.ReadBool("ScreenSaveUsePassword");
    }
    registry.CloseKey();
}

void SaveSettings(Settings& settings) {
    Registry registry;
    if (!registry.OpenKey(kProgramKey, true)) {
        return;
    }
    for (const StoredSetting& setting : kStoredSettings) {
        registry.WriteInteger(setting.Name, StoredValueOf(settings, setting));
    }
    // A password an older store kept as plain text is stored hashed from now on.
    if (!settings.Password.empty() && !IsHashedForm(settings.Password)) {
        // The hash replaces the password in the caller's record too, so a second save finds the
        // hashed form and does not hash it again.
        settings.Password = HashPassword(settings.Password);
    }
    registry.WriteString("Password", settings.Password);
    registry.CloseKey();
}

// Overwrites values that exist, where loading only fills in missing ones. The password and the
// picture list are not touched.
void WriteDefaultSettings() {
    Registry registry;
    if (!registry.OpenKey(kProgramKey, true)) {
        return;
    }
    for (const StoredSetting& setting : kStoredSettings) {
        registry.WriteInteger(setting.Name, setting.Default);
    }
    registry.CloseKey();
}

// Appends to the list, so a caller wanting only the stored pictures clears it first. Gaps are
// skipped: values "0" and "2" give two entries, in that order.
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
    // Old entries go first, or a shorter list would keep the old tail: saving two pictures over
    // five would leave "2", "3" and "4" to be loaded again.
    for (int number = 0; number <= kMaxPictureNumber; ++number) {
        if (registry.ValueExists(PictureName(number))) {
            registry.DeleteValue(PictureName(number));
        }
    }
    // The position becomes the name, which keeps the order and closes gaps in the numbering.
    for (size_t number = 0; number < pictures.size(); ++number) {
        registry.WriteString(std::to_string(number), pictures[number]);
    }
    registry.CloseKey();
}
