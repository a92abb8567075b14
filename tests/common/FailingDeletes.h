#pragma once
// A registry file whose store refuses to remove any value, as a full or
// failing disk would: every DELETE of a value row is aborted. A DELETE that
// finds no row still succeeds, so "nothing to delete" stays distinct from a
// failure.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

// The file must already be a registry (opened once by Registry).
inline void MakeValueDeletesFail(const std::string& registryFile) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(registryFile.c_str(), &db), SQLITE_OK);
    const int rc = sqlite3_exec(db,
                                "CREATE TRIGGER refuse_deletes BEFORE DELETE ON vals"
                                " BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END;",
                                nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK);
}
