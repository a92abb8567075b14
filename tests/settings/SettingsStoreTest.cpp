#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "passwordhash/PasswordHash.h"
#include "registry/Registry.h"
#include "registry/RegistryPath.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsTable.h"
#include "system/Exceptions.h"
#include "system/InstallDirectory.h"
#include "tests/common/FailingDeletes.h"
#include "tests/common/PrivateHome.h"
#include "tests/common/ThrowsError.h"

namespace {

const char* const kProgramKey = "\\Software\\Tavrin Software\\Nirra Screen Saver";
const char* const kPicturesKey = "\\Software\\Tavrin Software\\Nirra Screen Saver\\Custom Pictures";
const char* const kDesktopKey = "\\Control Panel\\Desktop";

// A private registry and a record at its program-start state for each test.
class SettingsStoreTest : public ::testing::Test {
protected:
    // The stored value, or nothing; `key` defaults to the program key.
    std::optional<RegValue> Stored(const std::string& name, const char* key = kProgramKey) {
        Registry registry;
        if (!registry.OpenKey(key, false)) {
            return std::nullopt;
        }
        return registry.ReadValue(name);
    }
    std::optional<int32_t> StoredInteger(const std::string& name, const char* key = kProgramKey) {
        Registry registry;
        if (!registry.OpenKey(key, false) || !registry.ValueExists(name)) {
            return std::nullopt;
        }
        return registry.ReadInteger(name);
    }
    std::string StoredText(const std::string& name, const char* key = kProgramKey) {
        Registry registry;
        registry.OpenKey(key, false);
        return registry.ReadString(name);
    }
    void Put(const char* key, const std::string& name, int32_t value) {
        Registry registry;
        ASSERT_TRUE(registry.OpenKey(key, true));
        registry.WriteInteger(name, value);
    }
    void Put(const char* key, const std::string& name, const std::string& text) {
        Registry registry;
        ASSERT_TRUE(registry.OpenKey(key, true));
        registry.WriteString(name, text);
    }

    PrivateHome home_{"store", {{"XDG_CONFIG_HOME"}}};
    // The record every load and save of a test works on.
    Settings settings;
};

std::string FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The record's stored fields, the modes by their codes.
std::array<int64_t, 8> Fields(const Settings& c) {
    return {static_cast<int64_t>(c.Music),
            static_cast<int64_t>(c.ScreenMode),
            c.PicChangeSpeed,
            c.RotateSpeed,
            c.BackGroundEnabled,
            c.BackGroundSpeed,
            static_cast<int64_t>(c.Separation),
            c.PasswordEnabled};
}

TEST_F(SettingsStoreTest, FirstRunWritesDefaultsToTheStoreAndTheSecondPassReadsThem) {
    LoadSettingsPass(settings);
    EXPECT_EQ(Fields(settings), Fields(Settings{}));
    const std::pair<const char*, int32_t> defaults[] = {
        {"Music", 1},         {"ScreenMode", 0},        {"PicChangeSpeed", 5000},
        {"RotateSpeed", 100}, {"BackGroundEnabled", 1}, {"BackGroundSpeed", 50000},
        {"Separation", 1}};
    for (const auto& [name, value] : defaults) {
        SCOPED_TRACE(name);
        EXPECT_EQ(StoredInteger(name), value);
        EXPECT_EQ(Stored(name)->Type, RegDataType::Integer);
    }
    EXPECT_EQ(StoredText("InstallDir"), InstallDirectory());
    EXPECT_EQ(StoredText("Version"), NIRRA_VERSION);
    EXPECT_FALSE(Stored("PasswordEnabled"));
    EXPECT_FALSE(Stored("Password"));

    LoadSettingsPass(settings);
    EXPECT_EQ(Fields(settings), (std::array<int64_t, 8>{1, 0, 5000, 100, 1, 50000, 1, 0}));
    EXPECT_EQ(settings.Password, "");
}

// What every caller uses: one load on a new machine fills the record.
TEST_F(SettingsStoreTest, OneLoadOnAFirstRunFillsTheRecordWithTheDefaults) {
    LoadSettings(settings);
    EXPECT_EQ(Fields(settings), (std::array<int64_t, 8>{1, 0, 5000, 100, 1, 50000, 1, 0}));
    EXPECT_EQ(StoredInteger("Music"), 1);
}

TEST_F(SettingsStoreTest, InstallDirIsRewrittenAndAnExistingVersionKept) {
    Put(kProgramKey, "InstallDir", "C:\\Program Files\\Nirra\\");
    Put(kProgramKey, "Version", "2.3");
    LoadSettings(settings);
    EXPECT_EQ(StoredText("InstallDir"), InstallDirectory());
    EXPECT_FALSE(InstallDirectory().empty());
    EXPECT_EQ(StoredText("Version"), "2.3");
}

// Only the system's flag decides; the program's own value is never read.
struct PasswordFlagCase {
    const char* name;
    std::optional<int32_t> programValue, systemValue;
    bool systemKey, before, after;
};

class PasswordEnabledTest : public SettingsStoreTest,
                            public ::testing::WithParamInterface<PasswordFlagCase> {};

TEST_P(PasswordEnabledTest, FollowsOnlyTheSystemFlag) {
    const PasswordFlagCase& c = GetParam();
    if (c.programValue) Put(kProgramKey, "PasswordEnabled", *c.programValue);
    if (c.systemKey) {
        Registry registry;
        ASSERT_TRUE(registry.OpenKey(kDesktopKey, true));
        if (c.systemValue) registry.WriteInteger("ScreenSaveUsePassword", *c.systemValue);
    }
    settings.PasswordEnabled = c.before;
    LoadSettings(settings);
    EXPECT_EQ(settings.PasswordEnabled, c.after);
    // The lock holder's own load decides the same way.
    Settings lockOnly;
    lockOnly.PasswordEnabled = c.before;
    LoadPasswordSettings(lockOnly);
    EXPECT_EQ(lockOnly.PasswordEnabled, c.after);
}

INSTANTIATE_TEST_SUITE_P(SettingsStore, PasswordEnabledTest,
                         ::testing::Values(PasswordFlagCase{.name = "ProgramValue1NoSystemKey",
                                                            .programValue = 1,
                                                            .systemValue = std::nullopt,
                                                            .systemKey = false,
                                                            .before = false,
                                                            .after = false},
                                           PasswordFlagCase{.name = "SystemKeyWithoutTheValue",
                                                            .programValue = 1,
                                                            .systemValue = std::nullopt,
                                                            .systemKey = true,
                                                            .before = true,
                                                            .after = true},
                                           PasswordFlagCase{.name = "SystemFlag1",
                                                            .programValue = 0,
                                                            .systemValue = 1,
                                                            .systemKey = true,
                                                            .before = false,
                                                            .after = true},
                                           PasswordFlagCase{.name = "SystemFlag0",
                                                            .programValue = 1,
                                                            .systemValue = 0,
                                                            .systemKey = true,
                                                            .before = true,
                                                            .after = false},
                                           PasswordFlagCase{.name = "SystemFlag2",
                                                            .programValue = std::nullopt,
                                                            .systemValue = 2,
                                                            .systemKey = true,
                                                            .before = false,
                                                            .after = true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The lock holder reads the stored form and the flag and writes nothing:
// no defaults, no install folder, no key it did not find.
TEST_F(SettingsStoreTest, LoadPasswordSettingsReadsTheLockAndWritesNothing) {
    {
        // A store file that holds no key yet: looking for one makes the file.
        Registry registry;
        ASSERT_FALSE(registry.OpenKey(kProgramKey, false));
    }
    const std::string fresh = FileBytes(RegistryFilePath());
    LoadPasswordSettings(settings);
    EXPECT_EQ(settings.Password, "");
    EXPECT_TRUE(FileBytes(RegistryFilePath()) == fresh) << "the read changed the store file";
    for (const char* key : {kProgramKey, kDesktopKey})
        EXPECT_FALSE(Registry().KeyExists(key)) << key;
    EXPECT_FALSE(Stored("Music"));
    EXPECT_FALSE(Stored("InstallDir"));

    Put(kProgramKey, "Password",
        "PBKDF2-SHA256:1000:00112233445566778899aabbccddeeff:" + std::string(64, 'a'));
    Put(kDesktopKey, "ScreenSaveUsePassword", 1);
    LoadPasswordSettings(settings);
    EXPECT_EQ(settings.Password.rfind("PBKDF2-SHA256:1000:", 0), 0u);
    EXPECT_TRUE(settings.PasswordEnabled);
    EXPECT_FALSE(Stored("Music"));
    EXPECT_FALSE(Stored("InstallDir"));
}

// A mode keeps the low 8 bits of its code, a code no mode has too, and a
// save writes that code back as it is.
TEST_F(SettingsStoreTest, ModesTakeTheLowEightBitsAndSaveThemBack) {
    for (auto [stored, loaded] : {std::pair{256, 0}, {257, 1}, {-1, 255}, {2, 2}, {7, 7}}) {
        SCOPED_TRACE(stored);
        for (const char* name : {"Music", "ScreenMode", "Separation"})
            Put(kProgramKey, name, stored);
        Put(kProgramKey, "PicChangeSpeed", stored);
        LoadSettings(settings);
        EXPECT_EQ(settings.Music, static_cast<MusicMode>(loaded));
        EXPECT_EQ(settings.ScreenMode, static_cast<ScreenResolution>(loaded));
        EXPECT_EQ(settings.Separation, static_cast<SeparationMode>(loaded));
        EXPECT_EQ(settings.PicChangeSpeed, stored);
        SaveSettings(settings);
        for (const char* name : {"Music", "ScreenMode", "Separation"}) {
            EXPECT_EQ(StoredInteger(name), loaded) << name;
        }
    }
}

TEST_F(SettingsStoreTest, SaveWritesTheRecordAndHashesAPlainPassword) {
    Put(kProgramKey, "Password", "old secret");
    LoadSettings(settings);
    EXPECT_EQ(settings.Password, "old secret");
    settings = Settings{.Music = MusicMode::Repeatedly,
                        .ScreenMode = ScreenResolution::Size800x600,
                        .PicChangeSpeed = 123,
                        .RotateSpeed = -4,
                        .BackGroundEnabled = false,
                        .BackGroundSpeed = 0,
                        .Separation = SeparationMode::OutOnly,
                        .PasswordEnabled = true,
                        .Password = settings.Password,
                        .CustomPictures = {}};
    SaveSettings(settings);
    EXPECT_TRUE(IsHashedForm(settings.Password));
    EXPECT_TRUE(CheckPassword("old secret", settings.Password));
    EXPECT_EQ(StoredText("Password"), settings.Password);
    const std::pair<const char*, int32_t> expected[] = {
        {"Music", 2},        {"ScreenMode", 1},        {"PicChangeSpeed", 123},
        {"RotateSpeed", -4}, {"BackGroundEnabled", 0}, {"BackGroundSpeed", 0},
        {"Separation", 2},   {"PasswordEnabled", 1}};
    for (const auto& [name, value] : expected) {
        SCOPED_TRACE(name);
        EXPECT_EQ(StoredInteger(name), value);
    }
    // A hashed password is kept as it is; an empty one is stored empty.
    const std::string hashed = settings.Password;
    SaveSettings(settings);
    EXPECT_EQ(StoredText("Password"), hashed);
    settings.Password.clear();
    SaveSettings(settings);
    EXPECT_EQ(Stored("Password")->Data, std::string(1, '\0'));
}

TEST_F(SettingsStoreTest, WriteDefaultSettingsLeavesTheRecordAndThePassword) {
    settings.Music = MusicMode::Repeatedly;
    settings.Password = "kept";
    SaveSettings(settings);
    const std::string stored = StoredText("Password");
    WriteDefaultSettings();
    EXPECT_EQ(settings.Music, MusicMode::Repeatedly);
    // Every default, written out here rather than read from the settings
    // table, so a wrong value in the table shows.
    const std::pair<const char*, int32_t> defaults[] = {
        {"Music", 1},         {"ScreenMode", 0},        {"PicChangeSpeed", 5000},
        {"RotateSpeed", 100}, {"BackGroundEnabled", 1}, {"BackGroundSpeed", 50000},
        {"Separation", 1},    {"PasswordEnabled", 0},
    };
    for (const auto& [name, value] : defaults) {
        SCOPED_TRACE(name);
        EXPECT_EQ(StoredInteger(name), value);
    }
    EXPECT_EQ(StoredText("Password"), stored);
    EXPECT_FALSE(Stored("Version"));
}

TEST_F(SettingsStoreTest, PicturesAreRenumberedWithoutGapsAtSave) {
    Put(kPicturesKey, "2", "/pics/second.jpg");
    Put(kPicturesKey, "0", "/pics/first.jpg");
    // Values whose names are no plain decimal number are no pictures of
    // the list: never read, never removed.
    const char* const others[] = {"01", "name", "-5", "5a", " 7", "+8", "2000000000000000000000x"};
    for (const char* other : others) Put(kPicturesKey, other, std::string("/pics/other ") + other);
    NameList pictures{"archive.jpg"};
    LoadCustomPictures(pictures);
    EXPECT_EQ(pictures, (NameList{"archive.jpg", "/pics/first.jpg", "/pics/second.jpg"}));
    SaveCustomPictures(NameList{"/pics/first.jpg", "/pics/second.jpg"});
    EXPECT_EQ(StoredText("1", kPicturesKey), "/pics/second.jpg");
    EXPECT_FALSE(Stored("2", kPicturesKey));
    for (const char* other : others) EXPECT_TRUE(Stored(other, kPicturesKey)) << other;
}

// A stored picture that cannot be removed fails the save instead of
// passing for a saved list, and leaves the old list as it was.
TEST_F(SettingsStoreTest, APictureThatCannotBeDeletedFailsTheSave) {
    const NameList old{"/pics/old.jpg", "/pics/older.jpg"};
    SaveCustomPictures(old);
    MakeValueDeletesFail(RegistryFilePath());
    EXPECT_THAT([] { SaveCustomPictures(NameList{"/pics/new.jpg"}); },
                ThrowsError("ERegistryException", "Failed to delete data for '1'"));
    NameList loaded;
    LoadCustomPictures(loaded);
    EXPECT_EQ(loaded, old);
}

// A long list of the user's own pictures, stored by the Control Panel's
// save or by an import of the registry editor, which writes the numbered
// values itself. The Control Panel opens it, one picture is removed, Done
// saves it, and the next opening must find every picture left, once and in
// order, with no value left behind past the list's end.
struct LongListCase {
    const char* name;
    int stored;
    bool imported;
    int removed;  // the position of the picture taken out
};

void PrintTo(const LongListCase& row, std::ostream* out) {
    *out << row.name;
}

class LongPictureListTest : public SettingsStoreTest,
                            public ::testing::WithParamInterface<LongListCase> {
protected:
    static NameList Pictures(int count) {
        NameList pictures;
        for (int i = 0; i < count; ++i)
            pictures.push_back("/home/fan/own " + std::to_string(i) + ".jpg");
        return pictures;
    }
    static void Import(const NameList& pictures) {
        Registry registry;
        ASSERT_TRUE(registry.OpenKey(kPicturesKey, true));
        for (size_t i = 0; i < pictures.size(); ++i)
            registry.WriteString(std::to_string(i), pictures[i]);
    }
    static size_t StoredValues() {
        Registry registry;
        return registry.OpenKey(kPicturesKey, false) ? registry.GetValueNames().size() : 0;
    }
};

TEST_P(LongPictureListTest, EveryPictureIsReadAndNothingStaysPastTheEnd) {
    const LongListCase& c = GetParam();
    const NameList stored = Pictures(c.stored);
    if (c.imported) {
        Import(stored);
    } else {
        SaveCustomPictures(stored);
    }
    NameList opened;
    LoadCustomPictures(opened);
    ASSERT_EQ(opened, stored);

    opened.erase(opened.begin() + c.removed);
    SaveCustomPictures(opened);
    NameList reopened;
    LoadCustomPictures(reopened);
    EXPECT_EQ(reopened, opened);
    EXPECT_FALSE(Stored(std::to_string(c.stored - 1), kPicturesKey))
        << "the old last number is stale";
    EXPECT_EQ(StoredValues(), opened.size());
}

INSTANTIATE_TEST_SUITE_P(
    SettingsStore, LongPictureListTest,
    ::testing::Values(
        LongListCase{.name = "OneThousandAndOneSavedLastRemoved",
                     .stored = 1001,
                     .imported = false,
                     .removed = 1000},
        LongListCase{.name = "OneThousandAndOneSavedFirstRemoved",
                     .stored = 1001,
                     .imported = false,
                     .removed = 0},
        LongListCase{
            .name = "FiveThousandImported", .stored = 5000, .imported = true, .removed = 2500},
        LongListCase{
            .name = "FiveThousandSaved", .stored = 5000, .imported = false, .removed = 999}),
    [](const auto& info) { return std::string(info.param.name); });

// A list that once outgrew an older store left numbers past its end; the
// store reads them as pictures of the list, and the next save numbers them
// on without a gap.
TEST_F(SettingsStoreTest, NumbersPastAGapAreReadInTheirOrder) {
    Put(kPicturesKey, "0", "/pics/first.jpg");
    Put(kPicturesKey, "10000", "/pics/far.jpg");
    Put(kPicturesKey, "1000", "/pics/near.jpg");
    Put(kPicturesKey, "999", "/pics/last of the old.jpg");
    NameList loaded;
    LoadCustomPictures(loaded);
    const NameList expected{"/pics/first.jpg", "/pics/last of the old.jpg", "/pics/near.jpg",
                            "/pics/far.jpg"};
    EXPECT_EQ(loaded, expected);
    SaveCustomPictures(loaded);
    EXPECT_EQ(StoredText("3", kPicturesKey), "/pics/far.jpg");
    for (const char* stale : {"999", "1000", "10000"})
        EXPECT_FALSE(Stored(stale, kPicturesKey)) << stale;
}

// A value of the wrong type stops the load at that value: what came before
// it is in the record (and, for missing values, in the store), what comes
// after it is not.
struct WrongTypeCase {
    const char* name;
    const char* key;
    const char* value;
    RegDataType type;
    std::string data;
    const char* message;
    int fieldsLoaded;  // of Music .. BackGroundSpeed, in load order
    bool separationWritten, passwordLoaded, installDirWritten;
};

class WrongTypeTest : public SettingsStoreTest,
                      public ::testing::WithParamInterface<WrongTypeCase> {};

TEST_P(WrongTypeTest, StopsTheLoadAtThatValue) {
    const WrongTypeCase& c = GetParam();
    const std::array<int64_t, 6> stored = {2, 2, 7, 8, 1, 9};
    const char* names[] = {"Music",       "ScreenMode",        "PicChangeSpeed",
                           "RotateSpeed", "BackGroundEnabled", "BackGroundSpeed"};
    for (int i = 0; i < 6; ++i) Put(kProgramKey, names[i], static_cast<int32_t>(stored[i]));
    Put(kProgramKey, "Password", "pw");
    {
        Registry registry;
        ASSERT_TRUE(registry.OpenKey(c.key, true));
        registry.WriteValue(c.value, c.type, c.data);
    }
    EXPECT_THAT([&] { LoadSettings(settings); }, ThrowsError("ERegistryException", c.message));
    std::array<int64_t, 8> fields = Fields(settings);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(fields[i], i < c.fieldsLoaded ? stored[i] : 0) << names[i];
    }
    EXPECT_EQ(settings.Separation, SeparationMode::Constant);
    EXPECT_FALSE(settings.PasswordEnabled);
    EXPECT_EQ(StoredInteger("Separation").has_value(), c.separationWritten);
    EXPECT_EQ(settings.Password, c.passwordLoaded ? "pw" : "");
    EXPECT_EQ(Stored("InstallDir").has_value(), c.installDirWritten);
    EXPECT_EQ(Stored("Version").has_value(), c.installDirWritten);
}

INSTANTIATE_TEST_SUITE_P(
    SettingsStore, WrongTypeTest,
    ::testing::Values(WrongTypeCase{.name = "MusicAs8Bytes",
                                    .key = kProgramKey,
                                    .value = "Music",
                                    .type = RegDataType::Binary,
                                    .data = std::string(8, '\1'),
                                    .message = "Failed to get data for 'Music'",
                                    .fieldsLoaded = 0,
                                    .separationWritten = false,
                                    .passwordLoaded = false,
                                    .installDirWritten = false},
                      WrongTypeCase{.name = "RotateSpeedAsText",
                                    .key = kProgramKey,
                                    .value = "RotateSpeed",
                                    .type = RegDataType::String,
                                    .data = std::string("x\0", 2),
                                    .message = "Invalid data type for 'RotateSpeed'",
                                    .fieldsLoaded = 3,
                                    .separationWritten = false,
                                    .passwordLoaded = false,
                                    .installDirWritten = false},
                      WrongTypeCase{.name = "PasswordAsInteger",
                                    .key = kProgramKey,
                                    .value = "Password",
                                    .type = RegDataType::Integer,
                                    .data = std::string(4, '\0'),
                                    .message = "Invalid data type for 'Password'",
                                    .fieldsLoaded = 6,
                                    .separationWritten = true,
                                    .passwordLoaded = false,
                                    .installDirWritten = false},
                      WrongTypeCase{.name = "SystemFlagAsTextOf3",
                                    .key = kDesktopKey,
                                    .value = "ScreenSaveUsePassword",
                                    .type = RegDataType::String,
                                    .data = std::string("Yes\0", 4),
                                    .message = "Invalid data type for 'ScreenSaveUsePassword'",
                                    .fieldsLoaded = 6,
                                    .separationWritten = true,
                                    .passwordLoaded = true,
                                    .installDirWritten = true},
                      WrongTypeCase{.name = "SystemFlagAsTextOf4",
                                    .key = kDesktopKey,
                                    .value = "ScreenSaveUsePassword",
                                    .type = RegDataType::String,
                                    .data = std::string("True\0", 5),
                                    .message = "Failed to get data for 'ScreenSaveUsePassword'",
                                    .fieldsLoaded = 6,
                                    .separationWritten = true,
                                    .passwordLoaded = true,
                                    .installDirWritten = true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- A save the disk refuses says why and where ---

// What keeps a save from the disk: a full disk, or a folder the saver may
// not write in (the file itself may still be written, but SQLite cannot
// make its journal beside it).
enum class Refusal { FullDisk, ReadOnlyFolder };

struct RefusedSaveCase {
    const char* name;
    Refusal refusal;
    const char* reason;  // SQLite's own words
};

constexpr uid_t kOtherUser = 65534;

// The store on a small disk of its own, or in a folder its owner cannot
// write in. Root writes in any folder, so as root the save runs as another
// user, to whom the folder and the store are given.
class RefusedSaveDeathTest : public SettingsStoreTest,
                             public ::testing::WithParamInterface<RefusedSaveCase> {
protected:
    ~RefusedSaveDeathTest() override {
        if (mounted_) umount2(disk_.c_str(), MNT_DETACH);
    }
    // Puts the store where the refusal can happen; false where this machine
    // cannot (mounting a disk needs root).
    bool Place() {
        if (GetParam().refusal == Refusal::ReadOnlyFolder) return true;
        std::filesystem::create_directory(disk_);
        mounted_ = mount("tmpfs", disk_.c_str(), "tmpfs", 0, "size=256k,mode=0700") == 0;
        setenv("XDG_CONFIG_HOME", disk_.c_str(), 1);
        return mounted_;
    }
    void Refuse() {
        if (GetParam().refusal == Refusal::FullDisk) {
            FillDisk();
            return;
        }
        givenAway_ = GiveAway(home_.Path(), kOtherUser);
        chmod(Folder().c_str(), 0500);
    }
    // Lets the test read the store again.
    void Allow() {
        if (GetParam().refusal == Refusal::FullDisk) {
            std::filesystem::remove(disk_ + "/filler");
            return;
        }
        chmod(Folder().c_str(), 0700);
        if (givenAway_) GiveAway(home_.Path(), getuid());
    }
    // In the child that saves.
    void BecomeTheStoresOwner() {
        if (givenAway_ &&
            (setgroups(0, nullptr) != 0 || setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0)) {
            std::exit(3);
        }
    }

private:
    std::string Folder() { return std::filesystem::path(RegistryFilePath()).parent_path(); }
    void FillDisk() {
        const int fd = open((disk_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'x');
        while (write(fd, block.data(), block.size()) > 0) {
        }
        close(fd);
    }
    // Gives the folder and everything in it to `user`; false when this
    // process may not (it is not root).
    static bool GiveAway(const std::string& folder, uid_t user) {
        if (chown(folder.c_str(), user, user) != 0) return false;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (chown(entry.path().c_str(), user, user) != 0) return false;
        }
        return true;
    }

    const std::string disk_ = home_.Path() + "/disk";
    bool mounted_ = false;
    bool givenAway_ = false;
};

void PrintTo(const RefusedSaveCase& row, std::ostream* out) {
    *out << row.name;
}

// The box keeps the registry's own message; the line on stderr names the
// store and SQLite's reason. The store keeps what it held.
TEST_P(RefusedSaveDeathTest, SaysWhyAndWhereAndKeepsTheStore) {
    const RefusedSaveCase& row = GetParam();
    if (!Place()) GTEST_SKIP() << "no disk of its own can be mounted here";
    LoadSettings(settings);
    Refuse();
    settings.Music = MusicMode::Repeatedly;
    EXPECT_EXIT(
        {
            BecomeTheStoresOwner();
            try {
                SaveSettings(settings);
            } catch (const ERegistryException& error) {
                std::exit(std::string(error.what()) == "Failed to set data for 'Music'" ? 0 : 2);
            }
            std::exit(1);
        },
        ::testing::ExitedWithCode(0),
        "Failed to set data for 'Music' in the registry file '" + RegistryFilePath() +
            "': " + row.reason);
    Allow();
    EXPECT_EQ(StoredInteger("Music"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    , RefusedSaveDeathTest,
    ::testing::Values(RefusedSaveCase{.name = "FullDisk",
                                      .refusal = Refusal::FullDisk,
                                      .reason = "database or disk is full"},
                      RefusedSaveCase{.name = "ReadOnlyFolder",
                                      .refusal = Refusal::ReadOnlyFolder,
                                      .reason = "attempt to write a readonly database"}),
    [](const auto& info) { return std::string(info.param.name); });

// The Control Panel's defaults are the ones the store writes.
TEST_F(SettingsStoreTest, TheRecordsDefaultsAreTheStoredDefaults) {
    Settings defaults;
    defaults.Password = "kept";
    FillWithDefaults(defaults);
    EXPECT_EQ(defaults.Password, "kept");
    settings.Music = MusicMode::Repeatedly;
    WriteDefaultSettings();
    LoadSettings(settings);
    EXPECT_EQ(Fields(settings), Fields(defaults));
}

}  // namespace
