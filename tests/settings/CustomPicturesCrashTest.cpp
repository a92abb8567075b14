#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

#include "registry/RegistryPath.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "tests/common/PrivateHome.h"

namespace {

NameList Pictures(const std::string& prefix, int count) {
    NameList list;
    for (int i = 0; i < count; ++i)
        list.push_back("/home/fan/" + prefix + std::to_string(i) + ".jpg");
    return list;
}

// Two settings records that differ in every stored field, so a record
// pieced together from both shows.
Settings Record(int which) {
    Settings record;
    record.Music = which ? MusicMode::Repeatedly : MusicMode::Never;
    record.ScreenMode = which ? ScreenResolution::Size1024x768 : ScreenResolution::Size800x600;
    record.PicChangeSpeed = which ? 2222 : 1111;
    record.RotateSpeed = which ? 22 : 11;
    record.BackGroundEnabled = which != 0;
    record.BackGroundSpeed = which ? 22222 : 11111;
    record.Separation = which ? SeparationMode::OutOnly : SeparationMode::Constant;
    return record;
}

auto Fields(const Settings& record) {
    return std::make_tuple(record.Music, record.ScreenMode, record.PicChangeSpeed,
                           record.RotateSpeed, record.BackGroundEnabled, record.BackGroundSpeed,
                           record.Separation);
}

// How many saves to kill: a short run by default; the store's crash stress
// script sets NIRRA_CRASH_ROUNDS for a long one.
int Rounds() {
    const char* rounds = std::getenv("NIRRA_CRASH_ROUNDS");
    return rounds && std::atoi(rounds) > 0 ? std::atoi(rounds) : 60;
}

// A save killed at any moment leaves the old settings and list or the new
// ones, each whole.
TEST(CustomPicturesCrash, AKilledSaveLeavesTheOldOrTheNewList) {
    const PrivateHome home("crash", {{"XDG_CONFIG_HOME"}});
    const NameList lists[2] = {Pictures("short", 7), Pictures("long", 60)};
    Settings settings = Record(0);
    SaveSettings(settings);
    SaveCustomPictures(lists[0]);

    std::mt19937 random(12345);
    int interrupted = 0;
    const int rounds = Rounds();
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        pid_t child = fork();
        if (child == 0) {
            for (unsigned i = 0;; ++i) {
                settings = Record(i % 2);
                SaveSettings(settings);
                SaveCustomPictures(lists[i % 2]);
            }
        }
        usleep(std::uniform_int_distribution<useconds_t>(0, 40000)(random));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        interrupted += std::filesystem::exists(RegistryFilePath() + "-journal");

        NameList loaded;
        ASSERT_NO_THROW(LoadCustomPictures(loaded));
        EXPECT_TRUE(loaded == lists[0] || loaded == lists[1]) << loaded.size() << " pictures";
        settings = Settings();
        ASSERT_NO_THROW(LoadSettings(settings));
        EXPECT_TRUE(Fields(settings) == Fields(Record(0)) || Fields(settings) == Fields(Record(1)))
            << "a settings record mixed from two saves";
    }
    // The kills did land inside saves, not only between them.
    EXPECT_GT(interrupted, 0);
    std::printf("%d saves killed, %d inside a transaction; every store opened whole\n", rounds,
                interrupted);
}

}  // namespace
