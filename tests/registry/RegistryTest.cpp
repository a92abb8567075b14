/*
 * Runs the Registry class against a real SQLite file in a configuration folder private to the
 * test. A typical test opens a key with leave to create it, writes values, and reads them back,
 * often through a second Registry object so that the data must have reached the file. Closing a
 * key, or destroying its Registry, commits the work, which is why several tests write inside an
 * inner scope. Others first shape what lies on disk, such as modes, owners, links or foreign
 * bytes, and then check that OpenKey repairs it or refuses it. Two tests fork a child process to
 * check what a kill or a busy file does to a transaction.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "registry/Registry.h"
#include "registry/RegistryPath.h"
#include "system/Exceptions.h"
#include "tests/common/FailingDeletes.h"
#include "tests/common/PrivateHome.h"
#include "tests/common/ThrowsError.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own configuration folder, so its registry is private.
class RegistryTest : public ::testing::Test {
protected:
    // The empty braces become the end-of-stream iterator, so the file is read whole, zeros
    // included. A file that cannot be opened reads as an empty string, not as an error.
    std::string FileBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // GoogleTest builds a new fixture for each test, so this is set up before the test body makes
    // its first Registry. The store then lies at Path() + "/nirra-saver/hkcu.db".
    PrivateHome home_{"registry", {{"XDG_CONFIG_HOME"}}};
};

// What the reads make of the stored bytes of each type: the two messages
// come from the data itself, as they always have.
TEST_F(RegistryTest, ReadsFollowTheStoredTypeAndSize) {
    // One stored value and what both kinds of read make of it. A result and an error message share
    // one column, so a single comparison covers success and failure.
    struct Case {
        const char* name;
        RegDataType type;
        std::string data;
        std::string integer;  // the value in decimal, or the message
        std::string text;     // the text, or the message
    };
    // Integers are stored lowest byte first: 04 03 02 01 is 0x01020304, which is 16909060.
    const std::string dword("\x04\x03\x02\x01", 4);
    // ReadInteger looks at the size before the type: more than 4 bytes gives "Failed to get data"
    // even for a text, while 4 bytes or fewer of a wrong type give "Invalid data type". That is
    // why "abc" with its zero (4 bytes) and "abcd" with its zero (5 bytes) differ. Fewer than 4
    // bytes are filled up with zeros, so ff 01 reads as 0x01ff = 511. ReadString stops at the
    // first zero, leaves %HOME% unexpanded, and returns an empty text for empty data, even when
    // the type is Binary.
    const Case cases[] = {
        {.name = "dword",
         .type = RegDataType::Integer,
         .data = dword,
         .integer = "16909060",
         .text = "Invalid data type for 'dword'"},
        {.name = "short dword",
         .type = RegDataType::Integer,
         .data = std::string("\xff\x01", 2),
         .integer = "511",
         .text = "Invalid data type for 'short dword'"},
        {.name = "negative",
         .type = RegDataType::Integer,
         .data = "\xfe\xff\xff\xff",
         .integer = "-2",
         .text = "Invalid data type for 'negative'"},
        {.name = "long dword",
         .type = RegDataType::Integer,
         .data = dword + dword,
         .integer = "Failed to get data for 'long dword'",
         .text = "Invalid data type for 'long dword'"},
        {.name = "text of 3",
         .type = RegDataType::String,
         .data = std::string("abc\0", 4),
         .integer = "Invalid data type for 'text of 3'",
         .text = "abc"},
        {.name = "text of 4",
         .type = RegDataType::String,
         .data = std::string("abcd\0", 5),
         .integer = "Failed to get data for 'text of 4'",
         .text = "abcd"},
        {.name = "inner zero",
         .type = RegDataType::String,
         .data = std::string("ab\0cd\0", 6),
         .integer = "Failed to get data for 'inner zero'",
         .text = "ab"},
        {.name = "no data",
         .type = RegDataType::String,
         .data = "",
         .integer = "Invalid data type for 'no data'",
         .text = ""},
        {.name = "expand",
         .type = RegDataType::ExpandString,
         .data = std::string("%HOME%\0", 7),
         .integer = "Failed to get data for 'expand'",
         .text = "%HOME%"},
        {.name = "binary",
         .type = RegDataType::Binary,
         .data = "\x01\x00\x00\x00",
         .integer = "Invalid data type for 'binary'",
         .text = "Invalid data type for 'binary'"},
        {.name = "empty binary",
         .type = RegDataType::Binary,
         .data = "",
         .integer = "Invalid data type for 'empty binary'",
         .text = ""},
    };
    {
        // This object goes out of scope before the reads start, which commits the values and makes
        // the second Registry take them from the file.
        Registry registry;
        ASSERT_TRUE(registry.OpenKey("\\Types", true));
        for (const Case& c : cases) registry.WriteValue(c.name, c.type, c.data);
    }
    Registry registry;
    ASSERT_TRUE(registry.OpenKey("\\Types", false));
    // Turns a read into text, either its result or the message of its exception. Both returns must
    // have the type std::string, which is why integer reads are wrapped in std::to_string. An
    // exception of another type passes through and fails the test.
    auto outcome = [](auto read) {
        try {
            return read();
        } catch (const ERegistryException& e) {
            return std::string(e.what());
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcome([&] { return std::to_string(registry.ReadInteger(c.name)); }), c.integer);
        EXPECT_EQ(outcome([&] { return registry.ReadString(c.name); }), c.text);
        // The raw read must give back the very bytes and type written, trailing and inner zeros
        // included, whatever the typed reads thought of them. The assertion guards the
        // dereferences that follow.
        std::optional<RegValue> raw = registry.ReadValue(c.name);
        ASSERT_TRUE(raw);
        EXPECT_EQ(raw->Type, c.type);
        EXPECT_EQ(raw->Data, c.data);
    }
    // A name that does not exist gives the same message as data that is too long. The failed read
    // must not create the value either.
    EXPECT_EQ(outcome([&] { return std::to_string(registry.ReadInteger("missing")); }),
              "Failed to get data for 'missing'");
    EXPECT_FALSE(registry.ValueExists("missing"));
}

// Checks the stored bytes, not just a round trip: integers and booleans take 4 bytes, lowest
// first, so -2 is fe ff ff ff, and texts carry a closing zero. The empty text is therefore one
// zero byte, which differs from a value with no data.
TEST_F(RegistryTest, WritesEncodeIntegersBooleansAndTexts) {
    Registry registry;
    ASSERT_TRUE(registry.OpenKey("\\Encodings", true));
    registry.WriteInteger("int", -2);
    registry.WriteBool("yes", true);
    registry.WriteString("text", "caf\xC3\xA9");
    registry.WriteExpandString("expand", "%HOME%/x");
    registry.WriteString("empty", "");
    EXPECT_EQ(registry.ReadValue("int")->Data, std::string("\xfe\xff\xff\xff"));
    // The length is given because the literal holds zeros; without it the string would end after
    // its first byte.
    EXPECT_EQ(registry.ReadValue("yes")->Data, std::string("\x01\0\0\0", 4));
    EXPECT_EQ(registry.ReadValue("text")->Data, std::string("caf\xC3\xA9\0", 6));
    EXPECT_EQ(registry.ReadValue("expand")->Type, RegDataType::ExpandString);
    EXPECT_EQ(registry.ReadValue("empty")->Data, std::string(1, '\0'));
    // A write replaces the type along with the data.
    registry.WriteInteger("text", 7);
    // Had the type stayed String, this read would raise "Invalid data type", since 4 bytes pass
    // the size check.
    EXPECT_EQ(registry.ReadInteger("text"), 7);
    EXPECT_TRUE(registry.ReadBool("yes"));
}

TEST_F(RegistryTest, NamesIgnoreLetterCaseAndKeepTheirFirstSpelling) {
    Registry registry;
    ASSERT_TRUE(registry.OpenKey("\\Software\\Tavrin Software", true));
    registry.WriteInteger("Music", 1);
    // Opening without leave to create succeeds only if the other spelling finds the existing key.
    ASSERT_TRUE(registry.OpenKey("\\SOFTWARE\\tavrin software", false));
    EXPECT_EQ(registry.ReadInteger("music"), 1);
    // This must update "Music" in place. A second entry, or a changed spelling, would show in the
    // list of names below.
    registry.WriteInteger("MUSIC", 2);
    EXPECT_EQ(registry.GetValueNames(), std::vector<std::string>{"Music"});
    EXPECT_EQ(registry.ReadInteger("Music"), 2);
    ASSERT_TRUE(registry.OpenKey("\\", false));
    EXPECT_EQ(registry.GetKeyNames(), std::vector<std::string>{"Software"});
}

TEST_F(RegistryTest, OpenKeyCreatesParentsOnlyWhenAsked) {
    Registry registry;
    // A failed open must leave no parents behind, so even the first part of the path is still
    // missing afterwards.
    EXPECT_FALSE(registry.OpenKey("\\A\\B\\C", false));
    EXPECT_FALSE(registry.KeyExists("\\A"));
    ASSERT_TRUE(registry.OpenKey("\\A\\B\\C", true));
    registry.CloseKey();
    // The last path shows that letter case and one trailing backslash make no difference.
    for (const char* path : {"\\A", "\\A\\B", "\\A\\B\\C", "\\a\\b\\c\\"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(registry.KeyExists(path));
    }
    // A path without the leading "\" starts at the open key.
    ASSERT_TRUE(registry.OpenKey("\\A", false));
    // The relative opens build on each other: from \A to \A\B\C, and then D is created below that.
    ASSERT_TRUE(registry.OpenKey("B\\C", false));
    ASSERT_TRUE(registry.OpenKey("D", true));
    EXPECT_TRUE(registry.KeyExists("\\A\\B\\C\\D"));
    // A key name may have at most 255 characters: 256 is refused here and 255 is accepted below.
    // Empty parts between backslashes are refused as well. These cases return false even with
    // leave to create, and raise nothing.
    const std::string tooLong(256, 'k');
    for (const std::string& bad : {std::string("\\A\\\\B"), "\\" + tooLong, std::string("\\\\")}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(registry.OpenKey(bad, true));
    }
    EXPECT_TRUE(registry.OpenKey("\\" + std::string(255, 'k'), true));
}

TEST_F(RegistryTest, NamesReachTheDatabaseAsData) {
    // The quote in this name would end an SQL string literal if names were pasted into statements.
    // It serves as key name, value name and text, and has to come back unchanged from a second
    // Registry.
    const std::string name = "x'); DROP TABLE vals; --";
    {
        Registry registry;
        ASSERT_TRUE(registry.OpenKey("\\" + name, true));
        registry.WriteString(name, name);
    }
    Registry registry;
    ASSERT_TRUE(registry.OpenKey("\\" + name, false));
    EXPECT_EQ(registry.ReadString(name), name);
}

TEST_F(RegistryTest, DeleteKeyRemovesTheWholeBranchButNeverTheRoot) {
    Registry registry;
    ASSERT_TRUE(registry.OpenKey("\\Keep", true));
    registry.WriteString("v", "kept");
    ASSERT_TRUE(registry.OpenKey("\\Gone\\Child\\Grandchild", true));
    registry.WriteString("v", "gone");
    ASSERT_TRUE(registry.OpenKey("\\Gone", false));
    registry.WriteString("v", "gone");
    // The branch being deleted is the key open at this moment, and it is named in another letter
    // case.
    EXPECT_TRUE(registry.DeleteKey("\\gone"));
    EXPECT_FALSE(registry.KeyExists("\\Gone\\Child"));
    EXPECT_FALSE(registry.DeleteKey("\\Gone"));
    EXPECT_FALSE(registry.DeleteKey("\\"));
    ASSERT_TRUE(registry.OpenKey("\\Keep", false));
    EXPECT_EQ(registry.ReadString("v"), "kept");
    // A new key of the old name starts empty.
    ASSERT_TRUE(registry.OpenKey("\\Gone", true));
    // Values or subkeys left over from the deleted branch would reappear here under the new key.
    EXPECT_TRUE(registry.GetValueNames().empty());
    EXPECT_TRUE(registry.GetKeyNames().empty());
}

TEST_F(RegistryTest, DeleteValueIgnoresMissingValues) {
    Registry registry;
    // With no key open, deleting just reports that nothing was removed, whereas a write in the
    // same state raises an exception.
    EXPECT_FALSE(registry.DeleteValue("no key open"));
    ASSERT_TRUE(registry.OpenKey("\\K", true));
    registry.WriteInteger("a", 1);
    EXPECT_TRUE(registry.DeleteValue("A"));
    EXPECT_FALSE(registry.DeleteValue("a"));
    EXPECT_FALSE(registry.ValueExists("a"));
}

// A value the store cannot remove is an error, never "nothing to delete".
TEST_F(RegistryTest, AValueThatCannotBeDeletedRaises) {
    {
        // The value has to be committed and the file closed before MakeValueDeletesFail is given
        // its path.
        Registry registry;
        ASSERT_TRUE(registry.OpenKey("\\K", true));
        registry.WriteInteger("a", 1);
    }
    MakeValueDeletesFail(RegistryFilePath());
    Registry registry;
    ASSERT_TRUE(registry.OpenKey("\\K", false));
    EXPECT_THAT([&] { registry.DeleteValue("a"); },
                ThrowsError("ERegistryException", "Failed to delete data for 'a'"));
    // Deletion still returns false for a name that is not there, so only an existing value that
    // stays put raises the error.
    EXPECT_FALSE(registry.DeleteValue("missing"));
    EXPECT_TRUE(registry.ValueExists("a"));
}

TEST_F(RegistryTest, WritesWithoutAnOpenKeyFail) {
    Registry registry;
    EXPECT_THAT([&] { registry.WriteInteger("Music", 1); },
                ThrowsError("ERegistryException", "Failed to set data for 'Music'"));
}

// Work done before an error is committed when the key is closed on the
// way out; a process that dies with the key open commits nothing.
TEST_F(RegistryTest, AnOpenKeyIsOneTransaction) {
    try {
        Registry registry;
        ASSERT_TRUE(registry.OpenKey("\\T", true));
        registry.WriteInteger("before", 1);
        // This read raises, and unwinding destroys the Registry with its key still open; that is
        // what commits "before" = 1.
        registry.ReadInteger("missing");
    } catch (const ERegistryException&) {
    }
    // The fork comes after the first Registry is gone, because an open SQLite connection must not
    // be carried into a child process.
    pid_t child = fork();
    if (child == 0) {
        Registry registry;
        registry.OpenKey("\\T", true);
        registry.WriteInteger("before", 2);
        registry.WriteInteger("lost", 3);
        // SIGKILL cannot be caught, so no destructor gets the chance to commit. It also keeps the
        // child from running on into the rest of the test program.
        raise(SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    Registry registry;
    ASSERT_TRUE(registry.OpenKey("\\T", false));
    // Both of the child's writes are undone: the changed value is back at 1 and the new one never
    // appears.
    EXPECT_EQ(registry.ReadInteger("before"), 1);
    EXPECT_FALSE(registry.ValueExists("lost"));
}

// A second process that finds the file busy waits for the first.
TEST_F(RegistryTest, ABusyFileIsWaitedFor) {
    // The pipe tells the parent when the child has written and so holds the file; without it the
    // parent might open the key first and nothing would be busy.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
        Registry registry;
        registry.OpenKey("\\Busy", true);
        registry.WriteString("who", "child");
        (void)!write(ready[1], "y", 1);
        // The child keeps its transaction open for 0.3 seconds after the signal, which gives the
        // parent time to run into the lock.
        usleep(300 * 1000);
        registry.CloseKey();
        // _exit runs no destructors, so the key is closed explicitly just before. It also stops
        // the child from carrying on as a second copy of the test run.
        _exit(0);
    }
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    Registry registry;
    ASSERT_TRUE(registry.OpenKey("\\Busy", true));
    // Seeing the child's text shows that the parent's open waited until the child had committed.
    EXPECT_EQ(registry.ReadString("who"), "child");
    registry.CloseKey();
    int status = 0;
    waitpid(child, &status, 0);
    close(ready[0]);
    close(ready[1]);
}

TEST_F(RegistryTest, FileIsPrivateToTheUser) {
    Registry registry;
    ASSERT_TRUE(registry.OpenKey("\\K", true));
    registry.CloseKey();
    struct stat file {
    }, folder{};
    ASSERT_EQ(stat(registry.FilePath().c_str(), &file), 0);
    ASSERT_EQ(stat((home_.Path() + "/nirra-saver").c_str(), &folder), 0);
    EXPECT_EQ(registry.FilePath(), home_.Path() + "/nirra-saver/hkcu.db");
    // The mask drops the file type bits and leaves the permissions: 0600 for the file, 0700 for
    // its folder.
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

// The settings folder and what SQLite keeps in it are the user's alone: what
// others may use is taken from them, and one of another user is refused by
// name, since its owner could delete the store or choose what it holds.
struct OwnershipCase {
    // Words separated by spaces and different in each row, because OwnershipRowName turns them
    // into the test's name.
    const char* name;
    // Makes the folder and files as the row finds them; false when this
    // user cannot (a file of another user needs root).
    std::function<bool(const std::string& folder, const std::string& file)> make;
    // The refusal's reason, "{folder}" and "{file}" standing for their
    // paths; nothing when the open works.
    const char* refusal;
};

// Used as both user and group id. The refusal text for the folder row spells out the same number,
// so the two must change together.
constexpr uid_t kOtherUser = 65534;

// The mode is set in a separate step because the umask would trim it at creation. Failures raise
// an exception; the constant true lets the rows chain their steps with &&, so that only a failed
// chown makes a row return false.
bool MakeFolder(const std::string& folder, fs::perms mode) {
    fs::create_directories(folder);
    fs::permissions(folder, mode);
    return true;
}

// Leaves an empty file. A row whose open should work relies on an empty file being accepted as a
// new store.
bool MakeFile(const std::string& path, fs::perms mode) {
    std::ofstream(path) << "";
    fs::permissions(path, mode);
    return true;
}

// A row without a refusal expects OpenKey to succeed and to tighten the modes. The folder is made
// before the files in it, and ownership is given away last.
const OwnershipCase kOwnerships[] = {
    {.name = "folder open to everyone",
     .make = [](auto& folder, auto&) { return MakeFolder(folder, fs::perms::all); },
     .refusal = nullptr},
    {.name = "folder readable by the group",
     .make =
         [](auto& folder, auto&) {
             return MakeFolder(folder, fs::perms::owner_all | fs::perms::group_read |
                                           fs::perms::group_exec);
         },
     .refusal = nullptr},
    {.name = "file open to everyone",
     .make =
         [](auto& folder, auto& file) {
             return MakeFolder(folder, fs::perms::owner_all) && MakeFile(file, fs::perms::all);
         },
     .refusal = nullptr},
    {.name = "folder of another user",
     .make =
         [](auto& folder, auto&) {
             return MakeFolder(folder, fs::perms::all) &&
                    chown(folder.c_str(), kOtherUser, kOtherUser) == 0;
         },
     .refusal = "the folder '{folder}' belongs to another user (uid 65534)"},
    {.name = "file of another user",
     .make =
         [](auto& folder, auto& file) {
             // The modes are already the strict ones here, so the owner is the only reason left
             // for a refusal.
             return MakeFolder(folder, fs::perms::owner_all) &&
                    MakeFile(file, fs::perms::owner_read | fs::perms::owner_write) &&
                    chown(file.c_str(), kOtherUser, kOtherUser) == 0;
         },
     .refusal = "it is not a regular file of the current user"},
    {.name = "journal of another user",
     .make =
         [](auto& folder, auto& file) {
             // SQLite keeps its rollback journal under this name and may play it back into the
             // database, so its owner matters as much as that of the file itself. The database
             // file is not made in this row.
             const std::string journal = file + "-journal";
             return MakeFolder(folder, fs::perms::owner_all) && MakeFile(journal, fs::perms::all) &&
                    chown(journal.c_str(), kOtherUser, kOtherUser) == 0;
         },
     .refusal = "its journal '{file}-journal' is not a regular file of the current user"},
};

// GoogleTest finds this by its parameter type and uses it to describe a row; without it a failure
// would show the struct's raw bytes.
void PrintTo(const OwnershipCase& row, std::ostream* out) {
    *out << row.name;
}

// Inherits the private home, so each row prepares and checks a folder of its own.
class Ownership : public RegistryTest, public ::testing::WithParamInterface<OwnershipCase> {};

TEST_P(Ownership, OthersAreShutOutOfTheSettingsFolder) {
    const OwnershipCase& row = GetParam();
    // The path is asked for before the Registry opens anything, so that the row can prepare the
    // folder and files first.
    const std::string file = RegistryFilePath();
    const std::string folder = fs::path(file).parent_path();
    if (!row.make(folder, file)) GTEST_SKIP() << "only root can give a file to another user";
    Registry registry;
    if (row.refusal) {
        std::string named = row.refusal;
        // Puts the real paths in place of the marks. Only the first occurrence is replaced, which
        // is enough because no refusal repeats a mark.
        for (const auto& [mark, path] :
             {std::pair{"{folder}", folder}, std::pair{"{file}", file}}) {
            const size_t at = named.find(mark);
            if (at != std::string::npos) named.replace(at, std::strlen(mark), path);
        }
        EXPECT_THAT([&] { registry.OpenKey("\\K", true); },
                    ThrowsError("ERegistryException",
                                "Cannot use the registry file '" + file + "': " + named));
        // A refused file may exist, as the row itself may have made it, but it must still be
        // empty. The existence check comes first because file_size raises an exception for a
        // missing file.
        EXPECT_FALSE(fs::exists(file) && fs::file_size(file) > 0) << "the store was written";
        return;
    }
    ASSERT_TRUE(registry.OpenKey("\\K", true));
    registry.CloseKey();
    // The whole mode is compared, so a folder made as 0777 or 0750 must have come down to exactly
    // 0700.
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// "folder of another user" as FolderOfAnotherUser.
std::string OwnershipRowName(const ::testing::TestParamInfo<OwnershipCase>& info) {
    // GoogleTest does not accept spaces in parameter names, so each one is dropped and the letter
    // after it becomes a capital.
    std::string name;
    bool capital = true;
    for (const char* c = info.param.name; *c; ++c) {
        if (*c == ' ') {
            capital = true;
            continue;
        }
        // toupper is undefined for negative values, hence the cast to unsigned char.
        name += capital ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
        capital = false;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(, Ownership, ::testing::ValuesIn(kOwnerships), OwnershipRowName);

// A file that is not ours, or is damaged, is reported and left untouched.
TEST_F(RegistryTest, ForeignOrDamagedFilesAreLeftAsTheyAre) {
    const std::string path = RegistryFilePath();
    fs::create_directories(fs::path(path).parent_path());
    // A sound SQLite database whose only table is not the registry's, so it must be told apart
    // from a damaged file.
    auto foreignDatabase = [&] {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES('mine');", nullptr,
                     nullptr, nullptr);
        sqlite3_close(db);
    };
    auto damagedDatabase = [&] {
        {
            // A real store is written and closed first, so that the damage below hits a complete
            // file. The 5000 characters make it more than a trivial one.
            Registry registry;
            registry.OpenKey("\\K", true);
            registry.WriteString("v", std::string(5000, 'x'));
        }
        // Opening for both reading and writing keeps the rest of the file; writing alone would cut
        // it to nothing.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(0);
        file << std::string(100, '\x5a');  // the header and the start of the first page
    };
    const struct {
        const char* name;
        std::function<void()> make;
        const char* words;
    } cases[] = {
        {.name = "text file",
         .make = [&] { std::ofstream(path) << "my notes\n"; },
         .words = "is damaged and was left as it is"},
        {.name = "foreign database",
         .make = foreignDatabase,
         .words = "is not a registry file and was left as it is"},
        {.name = "damaged header",
         .make = damagedDatabase,
         .words = "is damaged and was left as it is"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears away the previous case's file. The damaged case starts by opening a Registry
        // here, which would refuse the foreign database left by the case before it.
        fs::remove(path);
        c.make();
        const std::string before = FileBytes(path);
        Registry registry;
        // The open is allowed to create, and must even so refuse instead of replacing what it
        // finds. The message has to name the path as well as the reason.
        EXPECT_THAT([&] { registry.OpenKey("\\Software", true); },
                    ThrowsError("ERegistryException", testing::AllOf(testing::HasSubstr(path),
                                                                     testing::HasSubstr(c.words))));
        EXPECT_EQ(FileBytes(path), before);
    }
}

TEST_F(RegistryTest, LinkInPlaceOfTheFileIsRefused) {
    const std::string path = RegistryFilePath();
    fs::create_directories(fs::path(path).parent_path());
    // The link leads to an ordinary file with the test's own owner, so it is the link itself that
    // has to be refused.
    const std::string target = home_.Path() + "/elsewhere";
    std::ofstream(target) << "someone else's";
    fs::create_symlink(target, path);
    Registry registry;
    EXPECT_THROW(registry.OpenKey("\\K", true), ERegistryException);
    // Shows that nothing was written or cut short through the link.
    EXPECT_EQ(FileBytes(target), "someone else's");
}

}  // namespace
