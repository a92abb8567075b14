#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/RegistryPath.h"
#include "settings/SettingsStore.h"

namespace {

NameList Pictures(const std::string& prefix, int count) {
    NameList list;
    for (int i = 0; i < count; ++i) list.push_back("/home/fan/" + prefix + std::to_string(i) + ".jpg");
    return list;
}

// A save killed at any moment leaves the old list or the new one, whole.
TEST(CustomPicturesCrash, AKilledSaveLeavesTheOldOrTheNewList) {
    char pattern[] = "/tmp/nirra-crash-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    const NameList shortList = Pictures("short", 7);
    const NameList longList = Pictures("long", 60);
    SaveCustomPictures(shortList);

    std::mt19937 random(12345);
    int interrupted = 0;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        pid_t child = fork();
        if (child == 0) {
            for (unsigned i = 0;; ++i) SaveCustomPictures(i % 2 ? shortList : longList);
        }
        usleep(std::uniform_int_distribution<useconds_t>(0, 40000)(random));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        interrupted += std::filesystem::exists(RegistryFilePath() + "-journal");

        NameList loaded;
        ASSERT_NO_THROW(LoadCustomPictures(loaded));
        EXPECT_TRUE(loaded == shortList || loaded == longList) << loaded.size() << " pictures";
    }
    // The kills did land inside saves, not only between them.
    EXPECT_GT(interrupted, 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
