#include "registry/Registry.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>

#include "registry/RegistryPath.h"
#include "system/Exceptions.h"
#include "system/LittleEndian.h"

namespace {

constexpr int kBusyTimeoutMs = 10000;           // a busy file is waited for, not refused
constexpr int32_t kApplicationId = 0x4E525247;  // "NRRG" marks our own files
constexpr int64_t kRootKey = 1;
constexpr size_t kMaxKeyNameLength = 255;  // the limits the registry has always had
constexpr size_t kMaxKeyDepth = 512;
constexpr size_t kIntegerBytes = sizeof(int32_t);  // a REG_DWORD

// The tables of a new file, its root key and the mark that makes it ours.
std::string Schema() {
    return "CREATE TABLE keys(id INTEGER PRIMARY KEY, parent INTEGER,"
           " name TEXT NOT NULL COLLATE NOCASE, UNIQUE(parent, name));"
           "CREATE TABLE vals(key INTEGER NOT NULL, name TEXT NOT NULL COLLATE NOCASE,"
           " type INTEGER NOT NULL, data BLOB NOT NULL, PRIMARY KEY(key, name));"
           "INSERT INTO keys(id, parent, name) VALUES(" +
           std::to_string(kRootKey) + ", NULL, '');" +
           "PRAGMA application_id = " + std::to_string(kApplicationId) + ";";
}

ERegistryException ValueError(const char* format, const std::string& name) {
    return ERegistryException(std::string(format) + " for '" + name + "'");
}

// Resets a cached statement and its bindings once its step is done.
class Use {
public:
    explicit Use(sqlite3_stmt* statement) : s(statement) {}
    ~Use() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
    Use& Int(int index, int64_t value) {
        sqlite3_bind_int64(s, index, value);
        return *this;
    }
    Use& Text(int index, const std::string& text) {
        sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Use& Blob(int index, const std::string& bytes) {
        // An empty blob still needs a pointer, or SQLite stores NULL.
        sqlite3_bind_blob(s, index, bytes.empty() ? "" : bytes.data(),
                          static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }
    int Step() { return sqlite3_step(s); }
    std::string Column(int index) {
        const void* bytes = sqlite3_column_blob(s, index);
        int size = sqlite3_column_bytes(s, index);
        return bytes ? std::string(static_cast<const char*>(bytes), size) : std::string();
    }
    sqlite3_stmt* s;
};

int& BusyWait() {
    static int milliseconds = kBusyTimeoutMs;
    return milliseconds;
}

}  // namespace

void Registry::SetBusyWait(int milliseconds) {
    BusyWait() = milliseconds;
}

Registry::Registry(std::string filePath)
    : filePath_(filePath.empty() ? RegistryFilePath() : std::move(filePath)) {}

Registry::~Registry() {
    try {
        CloseKey();
    } catch (...) {
        // A destructor cannot report; the commit's failure leaves the
        // file as it was before the key was opened.
    }
    for (auto& entry : statements_) {
        sqlite3_finalize(entry.second);
    }
    sqlite3_close(db_);
}

void Registry::Fail(const std::string& what, bool rollBack) {
    int code = db_ ? sqlite3_errcode(db_) & 0xff : SQLITE_CANTOPEN;
    std::string detail = db_ ? sqlite3_errmsg(db_) : "out of memory";
    if (rollBack && db_ && !sqlite3_get_autocommit(db_)) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    std::string file = "The registry file '" + filePath_ + "'";
    if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) {
        throw ERegistryException(file + " is damaged and was left as it is (" + detail + ")");
    }
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
        throw ERegistryException(file + " is in use by another program (" + detail + ")");
    }
    throw ERegistryException(file + " " + what + " (" + detail + ")");
}

// The message the user sees names the value only, as it always has; the
// file and SQLite's reason ("database or disk is full") go to stderr, so a
// failed save can be traced to its cause.
ERegistryException Registry::StoreFailure(const char* format, const std::string& name) {
    ERegistryException error = ValueError(format, name);
    std::fprintf(stderr, "%s: %s in the registry file '%s': %s\n", program_invocation_short_name,
                 error.what(), filePath_.c_str(), sqlite3_errmsg(db_));
    return error;
}

void Registry::Connect() {
    if (db_) {
        return;
    }
    PrepareRegistryFile(filePath_);
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW;
    int rc = sqlite3_open_v2(filePath_.c_str(), &db_, flags, nullptr);
    try {
        if (rc != SQLITE_OK) {
            Fail("cannot be opened");
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, BusyWait());
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        CreateTables();
    } catch (...) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

// Makes the tables in a new, empty file. A file that holds anything else
// is refused rather than changed.
void Registry::CreateTables() {
    Execute("BEGIN IMMEDIATE");
    auto count = [this](const char* sql) {
        Use query(Statement(sql));
        if (query.Step() != SQLITE_ROW) {
            Fail("cannot be read", true);
        }
        return sqlite3_column_int64(query.s, 0);
    };
    int64_t id = count("PRAGMA application_id");
    if (id != kApplicationId) {
        if (id != 0 || count("SELECT count(*) FROM sqlite_master") != 0) {
            Execute("ROLLBACK");
            throw ERegistryException("The registry file '" + filePath_ +
                                     "' is not a registry file and was left as it is");
        }
        Execute(Schema().c_str());
    }
    Execute("COMMIT");
}

void Registry::Execute(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        Fail(std::string("cannot be used for \"") + sql + "\"", true);
    }
}

// Takes the write lock at once: a key opened for reading may be written to
// later, and a lock taken midway could not wait for another writer. Inside
// InOneTransaction a key is a savepoint of the one transaction instead.
void Registry::Begin() {
    if (!oneTransaction_) {
        Execute("BEGIN IMMEDIATE");
        return;
    }
    ExpectOneTransaction();
    Execute("SAVEPOINT open_key");
}

// A failure SQLite answers with a rollback ends the one transaction, and
// what was done before it is gone: the work must not go on as if it were
// there, nor start a transaction of its own in its place.
void Registry::ExpectOneTransaction() {
    if (sqlite3_get_autocommit(db_)) {
        throw ERegistryException("The registry file '" + filePath_ +
                                 "' was not changed: a failure rolled the changes back");
    }
}

void Registry::Commit() {
    Execute(oneTransaction_ ? "RELEASE open_key" : "COMMIT");
}

void Registry::RollBack() {
    Execute(oneTransaction_ ? "ROLLBACK TO open_key; RELEASE open_key" : "ROLLBACK");
}

void Registry::InOneTransaction(const std::function<void()>& work) {
    if (oneTransaction_) {
        work();
        return;
    }
    Connect();
    CloseKey();
    Execute("BEGIN IMMEDIATE");
    oneTransaction_ = true;
    try {
        work();
        CloseKey();
    } catch (...) {
        oneTransaction_ = false;
        currentKey_ = 0;
        if (!sqlite3_get_autocommit(db_)) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        throw;
    }
    oneTransaction_ = false;
    ExpectOneTransaction();
    Execute("COMMIT");
}

sqlite3_stmt* Registry::Statement(const char* sql) {
    auto found = statements_.find(sql);
    if (found != statements_.end()) {
        return found->second;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
        Fail("has an unexpected layout");
    }
    statements_.emplace(sql, statement);
    return statement;
}

std::optional<int64_t> Registry::FindChild(int64_t parent, const std::string& name) {
    Use query(Statement("SELECT id FROM keys WHERE parent = ?1 AND name = ?2"));
    query.Int(1, parent).Text(2, name);
    int rc = query.Step();
    if (rc == SQLITE_ROW) {
        return sqlite3_column_int64(query.s, 0);
    }
    if (rc != SQLITE_DONE) {
        Fail("cannot be read");
    }
    return std::nullopt;
}

int64_t Registry::CreateChild(int64_t parent, const std::string& name) {
    Use insert(Statement("INSERT INTO keys(parent, name) VALUES(?1, ?2)"));
    insert.Int(1, parent).Text(2, name);
    if (insert.Step() != SQLITE_DONE) {
        Fail("cannot be written");
    }
    return sqlite3_last_insert_rowid(db_);
}

std::optional<std::vector<std::string>> Registry::SplitKeyPath(const std::string& path) {
    std::vector<std::string> names;
    for (size_t start = 0; start < path.size();) {
        const size_t end = std::min(path.find('\\', start), path.size());
        std::string name = path.substr(start, end - start);
        if (name.empty() || name.size() > kMaxKeyNameLength || names.size() == kMaxKeyDepth) {
            return std::nullopt;
        }
        names.push_back(std::move(name));
        start = end + 1;
    }
    return names;
}

// Walks `path` (without its leading "\") down from `base`.
std::optional<int64_t> Registry::FindKey(int64_t base, const std::string& path, bool create) {
    const std::optional<std::vector<std::string>> names = SplitKeyPath(path);
    if (!names) {
        return std::nullopt;
    }
    int64_t key = base;
    for (const std::string& name : *names) {
        std::optional<int64_t> child = FindChild(key, name);
        if (!child && !create) {
            return std::nullopt;
        }
        key = child ? *child : CreateChild(key, name);
    }
    return key;
}

// Where `path` starts: at the root when it begins with "\", otherwise at
// the open key (or the root when none is open). Gives that key and the rest
// of the path.
std::pair<int64_t, std::string> Registry::StartOf(const std::string& path) {
    const bool absolute = !path.empty() && path[0] == '\\';
    const int64_t base = absolute || !InTransaction() ? kRootKey : currentKey_;
    return {base, absolute ? path.substr(1) : path};
}

// Closes the open key and starts a new transaction at `path`. When there is
// no such key the transaction is rolled back and nothing is returned.
std::optional<int64_t> Registry::BeginAt(const std::string& path, bool create) {
    Connect();
    const auto [base, rest] = StartOf(path);
    CloseKey();
    Begin();
    std::optional<int64_t> key;
    try {
        key = FindKey(base, rest, create);
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    if (!key) {
        RollBack();
    }
    return key;
}

bool Registry::OpenKey(const std::string& path, bool create) {
    const std::optional<int64_t> key = BeginAt(path, create);
    if (!key) {
        return false;
    }
    currentKey_ = *key;
    return true;
}

void Registry::CloseKey() {
    if (currentKey_ == 0) {
        return;
    }
    currentKey_ = 0;
    // A failed statement may have ended the transaction already; then
    // there is nothing left to commit.
    if (!sqlite3_get_autocommit(db_)) {
        Commit();
    }
}

// True while the open key's transaction is alive. A statement that failed
// badly can make SQLite roll the transaction back; from then on the key
// counts as closed, so no later write is committed on its own.
bool Registry::InTransaction() {
    if (currentKey_ != 0 && sqlite3_get_autocommit(db_)) {
        currentKey_ = 0;
    }
    return currentKey_ != 0;
}

std::optional<RegValue> Registry::ReadValue(const std::string& name) {
    if (!InTransaction()) {
        return std::nullopt;
    }
    Use query(Statement("SELECT name, type, data FROM vals WHERE key = ?1 AND name = ?2"));
    query.Int(1, currentKey_).Text(2, name);
    int rc = query.Step();
    if (rc == SQLITE_DONE) {
        return std::nullopt;
    }
    if (rc != SQLITE_ROW) {
        throw StoreFailure("Failed to get data", name);
    }
    RegValue value;
    value.Name = query.Column(0);
    value.Type = static_cast<RegDataType>(sqlite3_column_int64(query.s, 1));
    value.Data = query.Column(2);
    return value;
}

bool Registry::ValueExists(const std::string& name) {
    return ReadValue(name).has_value();
}

// The data must fit the 4-byte buffer of an integer before its type is
// looked at, so a short text says "Invalid data type" and a longer one
// "Failed to get data".
int32_t Registry::ReadInteger(const std::string& name) {
    std::optional<RegValue> value = ReadValue(name);
    if (!value || value->Data.size() > kIntegerBytes) {
        throw ValueError("Failed to get data", name);
    }
    if (value->Type != RegDataType::Integer) {
        throw ValueError("Invalid data type", name);
    }
    return static_cast<int32_t>(DecodeLittleEndian(value->Data));
}

bool Registry::ReadBool(const std::string& name) {
    return ReadInteger(name) != 0;
}

std::string Registry::ReadString(const std::string& name) {
    std::optional<RegValue> value = ReadValue(name);
    if (!value || value->Data.empty()) {
        return {};
    }
    if (value->Type != RegDataType::String && value->Type != RegDataType::ExpandString) {
        throw ValueError("Invalid data type", name);
    }
    return value->Data.substr(0, value->Data.find('\0'));
}

void Registry::WriteValue(const std::string& name, RegDataType type, const std::string& data) {
    if (!InTransaction()) {
        throw ValueError("Failed to set data", name);
    }
    Use upsert(Statement(
        "INSERT INTO vals(key, name, type, data) VALUES(?1, ?2, ?3, ?4)"
        " ON CONFLICT(key, name) DO UPDATE SET type = excluded.type, data = excluded.data"));
    upsert.Int(1, currentKey_).Text(2, name).Int(3, static_cast<int64_t>(type)).Blob(4, data);
    if (upsert.Step() != SQLITE_DONE) {
        throw StoreFailure("Failed to set data", name);
    }
}

void Registry::WriteInteger(const std::string& name, int32_t value) {
    WriteValue(name, RegDataType::Integer, EncodeLittleEndian(static_cast<uint32_t>(value)));
}

void Registry::WriteBool(const std::string& name, bool value) {
    WriteInteger(name, value ? 1 : 0);
}

void Registry::WriteString(const std::string& name, const std::string& value) {
    WriteValue(name, RegDataType::String, value + '\0');
}

void Registry::WriteExpandString(const std::string& name, const std::string& value) {
    WriteValue(name, RegDataType::ExpandString, value + '\0');
}

bool Registry::DeleteValue(const std::string& name) {
    if (!InTransaction()) {
        return false;
    }
    Use remove(Statement("DELETE FROM vals WHERE key = ?1 AND name = ?2"));
    remove.Int(1, currentKey_).Text(2, name);
    if (remove.Step() != SQLITE_DONE) {
        throw StoreFailure("Failed to delete data", name);
    }
    return sqlite3_changes(db_) > 0;
}

std::vector<std::string> Registry::Names(const char* sql, int64_t key) {
    std::vector<std::string> names;
    if (!InTransaction()) {
        return names;
    }
    Use query(Statement(sql));
    query.Int(1, key);
    int rc;
    while ((rc = query.Step()) == SQLITE_ROW) {
        names.push_back(query.Column(0));
    }
    if (rc != SQLITE_DONE) {
        Fail("cannot be read");
    }
    return names;
}

std::vector<std::string> Registry::GetKeyNames() {
    return Names("SELECT name FROM keys WHERE parent = ?1 ORDER BY name", currentKey_);
}

std::vector<std::string> Registry::GetValueNames() {
    return Names("SELECT name FROM vals WHERE key = ?1 ORDER BY name", currentKey_);
}

bool Registry::KeyExists(const std::string& path) {
    Connect();
    const auto [base, rest] = StartOf(path);
    return FindKey(base, rest, false).has_value();
}

bool Registry::DeleteKey(const std::string& path) {
    const std::optional<int64_t> key = BeginAt(path, false);
    if (!key) {
        return false;
    }
    if (*key == kRootKey) {
        RollBack();
        return false;
    }
    DeleteBranch(*key);
    Commit();
    return true;
}

// Removes the key, its values and everything below it, inside the open
// transaction.
void Registry::DeleteBranch(int64_t key) {
    const char* const branch = "WITH RECURSIVE sub(id) AS (SELECT ?1 UNION ALL"
                               " SELECT keys.id FROM keys JOIN sub ON keys.parent = sub.id) ";
    for (const char* tail :
         {"DELETE FROM vals WHERE key IN sub", "DELETE FROM keys WHERE id IN sub"}) {
        std::string sql = std::string(branch) + tail;
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_int64(statement, 1, key);
            rc = sqlite3_step(statement);
        }
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE) {
            Fail("cannot be written", true);
        }
    }
}
