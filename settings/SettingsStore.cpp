#include "settings/SettingsStore.h"

#include <algorithm>
#include <string>
#include <vector>

#include "passwordhash/PasswordHash.h"
#include "registry/Registry.h"
#include "settings/Settings.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsTable.h"
#include "system/InstallDirectory.h"

namespace {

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

std::string PictureName(size_t number) {
    return std::to_string(number);
}

// Only a plain decimal number names a picture, "0" or one without a
// leading zero, so that each number has one name and "01" stays a value
// of someone else's.
bool IsPictureName(const std::string& name) {
    if (name.empty() || (name.size() > 1 && name.front() == '0')) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Picture names in the order of their numbers. Without leading zeros the
// longer name is the larger number, so no name needs to fit an integer.
bool NumberedBefore(const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// The open key's picture names, in the order of their numbers: one query
// however long the list is, instead of one look per number.
std::vector<std::string> PictureNames(Registry& registry) {
    std::vector<std::string> names = registry.GetValueNames();
    std::erase_if(names, [](const std::string& name) { return !IsPictureName(name); });
    std::sort(names.begin(), names.end(), NumberedBefore);
    return names;
}

}  // namespace

void LoadSettings(Settings& settings) {
    // A pass writes a missing value's default into the store, never into
    // the record, so that the record only ever holds what the store holds.
    // The second pass reads back what the first wrote; where nothing was
    // missing it reads the same values again.
    LoadSettingsPass(settings);
    LoadSettingsPass(settings);
}

void LoadSettingsPass(Settings& settings) {
    Registry registry;
    if (registry.OpenKey(kProgramKey, true)) {
        LoadProgramValues(registry, settings);
    }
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

void LoadCustomPictures(NameList& pictures) {
    Registry registry;
    if (!registry.OpenKey(kPicturesKey, true)) {
        return;
    }
    // A number missing between two others is passed over: an import or a
    // hand edit of the key can leave such a gap, and the next save closes it.
    for (const std::string& name : PictureNames(registry)) {
        pictures.push_back(registry.ReadString(name));
    }
    registry.CloseKey();
}

// One transaction: a save that is cut short leaves the old list whole.
// The numbers past the new list's end go first, so a store that refuses to
// delete them fails the save before any picture is written over.
void SaveCustomPictures(const NameList& pictures) {
    Registry registry;
    if (!registry.OpenKey(kPicturesKey, true)) {
        return;
    }
    const std::string end = PictureName(pictures.size());
    for (const std::string& name : PictureNames(registry)) {
        if (!NumberedBefore(name, end)) {
            registry.DeleteValue(name);
        }
    }
    for (size_t number = 0; number < pictures.size(); ++number) {
        registry.WriteString(PictureName(number), pictures[number]);
    }
    registry.CloseKey();
}
