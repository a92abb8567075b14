#pragma once
// The registry file held in a write transaction, as another program holding
// it busy would: every registry opened while it is held waits the busy wait
// out and reports the file in use. Shortens that wait while it lives, so a
// test does not sit through the ten seconds a user's program waits.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "registry/Registry.h"

class BusyStore {
public:
    // The file must already be a registry (opened once by Registry).
    explicit BusyStore(const std::string& registryFile) {
        Registry::SetBusyWait(kShortWaitMs);
        EXPECT_EQ(sqlite3_open(registryFile.c_str(), &db_), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~BusyStore() {
        Release();
        Registry::SetBusyWait(kUserWaitMs);
    }
    BusyStore(const BusyStore&) = delete;
    BusyStore& operator=(const BusyStore&) = delete;

    // Ends the transaction without changing anything: the file is free again.
    void Release() {
        if (!db_) return;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    static constexpr int kShortWaitMs = 100;
    static constexpr int kUserWaitMs = 10000;
    sqlite3* db_ = nullptr;
};
