#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "system/LoginRuntimeDir.h"
#include "tests/common/PrivateHome.h"

namespace fs = std::filesystem;

namespace {

// A scratch folder standing for /run/user, and XDG_RUNTIME_DIR put back
// after each test.
class LoginRuntimeDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* named = std::getenv("XDG_RUNTIME_DIR")) saved_ = named;
        hadNamed_ = std::getenv("XDG_RUNTIME_DIR") != nullptr;
        unsetenv("XDG_RUNTIME_DIR");
    }
    void TearDown() override {
        hadNamed_ ? setenv("XDG_RUNTIME_DIR", saved_.c_str(), 1) : unsetenv("XDG_RUNTIME_DIR");
    }
    fs::path Mine() const { return base_ / std::to_string(getuid()); }
    static std::string Named() {
        const char* named = std::getenv("XDG_RUNTIME_DIR");
        return named ? named : "(unset)";
    }

    PrivateHome home_{"login-runtime-test", {}};
    const fs::path base_ = fs::path(home_.Path()) / "run-user";
    std::string saved_;
    bool hadNamed_ = false;
};

TEST_F(LoginRuntimeDirTest, AdoptsTheUsersOwnFolderWhenNoneIsNamed) {
    fs::create_directories(Mine());
    chmod(Mine().c_str(), 0700);
    EXPECT_EQ(AdoptLoginRuntimeDir(base_.string()), Mine().string());
    EXPECT_EQ(Named(), Mine().string());

    // An empty value names none either.
    setenv("XDG_RUNTIME_DIR", "", 1);
    EXPECT_EQ(AdoptLoginRuntimeDir(base_.string()), Mine().string());
    EXPECT_EQ(Named(), Mine().string());
}

TEST_F(LoginRuntimeDirTest, LeavesTheEnvironmentAloneOtherwise) {
    // A folder named already wins, even where the login's is there.
    fs::create_directories(Mine());
    chmod(Mine().c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", "/somewhere/named", 1);
    EXPECT_EQ(AdoptLoginRuntimeDir(base_.string()), "");
    EXPECT_EQ(Named(), "/somewhere/named");
    unsetenv("XDG_RUNTIME_DIR");

    // Open to others: not the user's alone.
    chmod(Mine().c_str(), 0755);
    EXPECT_EQ(AdoptLoginRuntimeDir(base_.string()), "");
    EXPECT_EQ(Named(), "(unset)");

    // A link to a folder of the user's, and a plain file, are no login folder.
    fs::remove(Mine());
    const fs::path real = fs::path(home_.Path()) / "real";
    fs::create_directories(real);
    chmod(real.c_str(), 0700);
    fs::create_directory_symlink(real, Mine());
    EXPECT_EQ(AdoptLoginRuntimeDir(base_.string()), "");
    fs::remove(Mine());
    { std::FILE* file = std::fopen(Mine().c_str(), "w"); ASSERT_NE(file, nullptr); std::fclose(file); }
    EXPECT_EQ(AdoptLoginRuntimeDir(base_.string()), "");

    // None there at all.
    fs::remove(Mine());
    EXPECT_EQ(AdoptLoginRuntimeDir(base_.string()), "");
    EXPECT_EQ(Named(), "(unset)");
}

}  // namespace
