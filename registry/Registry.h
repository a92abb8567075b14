#pragma once
// The current user's registry: a tree of keys under one root, each key
// holding named, typed values, kept in a SQLite file (see RegistryPath.h).
// Key and value names compare without regard to letter case. Key paths use
// "\" between names; a path that begins with "\" starts at the root, any
// other path at the open key.
//
// An open key is one transaction: CloseKey (or the destructor, also while
// an exception unwinds) commits everything done since OpenKey; a process
// that dies before that commits nothing. InOneTransaction makes one
// transaction of many keys. A file that is not a registry, or
// is damaged, is reported with ERegistryException and left as it is.
//
// A value the store fails to read, write or delete raises the registry's
// own message ("Failed to set data for 'Music'"); a line on stderr adds the
// file and SQLite's reason ("database or disk is full").
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class ERegistryException;
struct sqlite3;
struct sqlite3_stmt;

// The value types, with the numbers the registry has always used for them.
enum class RegDataType : uint32_t {
    None = 0,
    String = 1,        // REG_SZ: text and a terminating zero byte
    ExpandString = 2,  // REG_EXPAND_SZ: the same, "%NAME%" kept unexpanded
    Binary = 3,        // REG_BINARY
    Integer = 4,       // REG_DWORD: 4 bytes, little-endian
};

// A value as stored: its name, type and raw bytes.
struct RegValue {
    std::string Name;
    RegDataType Type = RegDataType::None;
    std::string Data;
};

class Registry {
public:
    explicit Registry(std::string filePath = {});  // empty: RegistryFilePath()
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // Opens the key at `path` as the current key (closing the previous one
    // first), creating it and the keys above it when `create` is set.
    // False when the key does not exist (without `create`) or the path is
    // not a valid key path.
    bool OpenKey(const std::string& path, bool create);
    void CloseKey();

    bool ValueExists(const std::string& name);
    int32_t ReadInteger(const std::string& name);
    bool ReadBool(const std::string& name);
    std::string ReadString(const std::string& name);
    void WriteInteger(const std::string& name, int32_t value);
    void WriteBool(const std::string& name, bool value);
    void WriteString(const std::string& name, const std::string& value);
    void WriteExpandString(const std::string& name, const std::string& value);
    // Removes the value; false when there was none (or no key is open).
    // Fails with ERegistryException "Failed to delete data for '%s'" when the
    // store cannot remove it.
    bool DeleteValue(const std::string& name);

    // Runs `work` as one transaction: every key it opens, writes or deletes
    // is committed together when it returns, and nothing of it when it
    // throws. Closing a key inside it commits nothing yet.
    void InOneTransaction(const std::function<void()>& work);

    // Raw access for the registry editor.
    std::optional<RegValue> ReadValue(const std::string& name);
    void WriteValue(const std::string& name, RegDataType type, const std::string& data);
    std::vector<std::string> GetKeyNames();
    std::vector<std::string> GetValueNames();
    bool KeyExists(const std::string& path);
    // Removes the key with everything below it. Closes the current key
    // first; the root itself cannot be deleted.
    bool DeleteKey(const std::string& path);

    const std::string& FilePath() const { return filePath_; }

    // How long an open waits for a file that another program holds busy
    // before it reports the file in use: ten seconds, unless a test that
    // holds the file itself asks for less. Counts for registries opened
    // from then on.
    static void SetBusyWait(int milliseconds);

    // The key names of `path` (without its leading "\"; a trailing "\" is
    // allowed), or nothing when the registry would refuse it: an empty name
    // inside it, a name longer than 255 bytes, or more than 512 names.
    // Every key path the registry opens, and every key of a file the
    // registry editor imports, passes this one test.
    static std::optional<std::vector<std::string>> SplitKeyPath(const std::string& path);

private:
    void Connect();
    void CreateTables();
    void Execute(const char* sql);
    void Begin();
    void Commit();
    void RollBack();
    void ExpectOneTransaction();
    sqlite3_stmt* Statement(const char* sql);
    std::optional<int64_t> FindKey(int64_t base, const std::string& path, bool create);
    std::pair<int64_t, std::string> StartOf(const std::string& path);
    std::optional<int64_t> BeginAt(const std::string& path, bool create);
    std::optional<int64_t> FindChild(int64_t parent, const std::string& name);
    int64_t CreateChild(int64_t parent, const std::string& name);
    void DeleteBranch(int64_t key);
    std::vector<std::string> Names(const char* sql, int64_t key);
    bool InTransaction();
    // Throws the error of the last statement, naming the file; `rollBack`
    // ends the transaction first.
    [[noreturn]] void Fail(const std::string& what, bool rollBack = false);
    // The error of a value the store failed to read, write or delete, with
    // the registry's own message; says on stderr where and why.
    ERegistryException StoreFailure(const char* format, const std::string& name);

    std::string filePath_;
    sqlite3* db_ = nullptr;
    int64_t currentKey_ = 0;       // 0: no key is open
    bool oneTransaction_ = false;  // inside InOneTransaction
    std::unordered_map<const char*, sqlite3_stmt*> statements_;
};
