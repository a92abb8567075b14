// The music's start and its handling of the player's notifications, with a
// real archive and selection and a fake player that records its requests.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../archive/TestFiles.h"
#include "archive/ContentSelection.h"
#include "saver/Music.h"
#include "settings/Settings.h"
#include "system/Exceptions.h"
#include "system/PrivateWorkDir.h"
#include "tests/common/ThrowsError.h"

namespace {

// The regular files of `folder`: the extracted songs.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    while (dirent* entry = readdir(dir)) {
        struct stat info;
        const std::string path = folder + "/" + entry->d_name;
        if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) names.push_back(entry->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

struct MusicCase {
    const char* name;
    MusicMode music;
    NameList songs;
    int notifications;  // after the start
    // The player's requests: "open NAME" (with the files on disk at that
    // moment in brackets), "rewind", "play".
    std::vector<std::string> requests;
    std::vector<std::string> filesLeft;
};

void PrintTo(const MusicCase& c, std::ostream* out) {
    *out << c.name;
}

class MusicTest : public ::testing::Test {
protected:
    // The run's working folder is the test's folder; the archive lies in
    // its subfolder "install".
    void SetUp() override {
        mkdir((dir.Path() + "/install").c_str(), 0700);
        WriteFile(dir.Path() + "/install/music.ar",
                  Entry("a.wav", "song a") + Entry("b.mid", "song b"));
        selection.SongsArchive = dir.Path() + "/install/music.ar";
        selection.WorkingFolder = dir.Path();
        selection.Seed(11);
    }

    // The extracted songs on disk.
    std::vector<std::string> FilesHere() const { return FilesIn(dir.Path()); }
    // The path of `name` in the working folder.
    std::string Here(const std::string& name) const { return dir.Path() + "/" + name; }

    // A file opened in the working folder is recorded by its name there;
    // any other by its full path, which no table expects.
    MusicPlayerActions Player() {
        return {
            .Open =
                [this](const std::string& fileName) {
                    std::string files;
                    for (const std::string& name : FilesHere()) {
                        files += (files.empty() ? "" : " ") + name;
                    }
                    const std::string prefix = Here("");
                    const bool inFolder = fileName.rfind(prefix, 0) == 0;
                    const std::string shown = inFolder ? fileName.substr(prefix.size()) : fileName;
                    requests.push_back("open " + shown + " [" + files + "]");
                    if (openFails) throw EMCIDeviceError("Unrecognized audio format");
                },
            .Rewind = [this] { requests.push_back("rewind"); },
            .Play = [this] { requests.push_back("play"); },
        };
    }

    PrivateWorkDir dir;
    ContentSelection selection;
    std::vector<std::string> requests;
    bool openFails = false;
};

class MusicModes : public MusicTest, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(MusicModes, StartAndNotifications) {
    const MusicCase& c = GetParam();
    StartMusic(c.music, c.songs, selection, Player());
    for (int i = 0; i < c.notifications; ++i) ContinueMusic(c.music, c.songs, selection, Player());
    EXPECT_EQ(requests, c.requests);
    EXPECT_EQ(FilesHere(), c.filesLeft);
}

const std::vector<std::string> kPlayA = {"open a.wav [a.wav]", "rewind", "play"};
const std::vector<std::string> kPlayB = {"open b.mid [b.mid]", "rewind", "play"};

std::vector<std::string> Times(int count, const std::vector<std::string>& requests) {
    std::vector<std::string> all;
    for (int i = 0; i < count; ++i) all.insert(all.end(), requests.begin(), requests.end());
    return all;
}

INSTANTIATE_TEST_SUITE_P(, MusicModes,
                         ::testing::Values(
                             // Never: nothing is extracted or opened, whatever arrives.
                             MusicCase{.name = "Never",
                                       .music = MusicMode::Never,
                                       .songs = {"a.wav", "b.mid"},
                                       .notifications = 2,
                                       .requests = {},
                                       .filesLeft = {}},
                             // Play once: one song; its end deletes nothing and starts nothing.
                             MusicCase{.name = "PlayOnce",
                                       .music = MusicMode::PlayOnce,
                                       .songs = {"a.wav"},
                                       .notifications = 3,
                                       .requests = kPlayA,
                                       .filesLeft = {"a.wav"}},
                             // Repeatedly, with a list of one: that song every time.
                             MusicCase{.name = "Repeatedly",
                                       .music = MusicMode::Repeatedly,
                                       .songs = {"a.wav"},
                                       .notifications = 3,
                                       .requests = Times(4, kPlayA),
                                       .filesLeft = {"a.wav"}},
                             // A code no mode has (every one above 2) repeats.
                             MusicCase{.name = "Mode7Repeats",
                                       .music = static_cast<MusicMode>(7),
                                       .songs = {"b.mid"},
                                       .notifications = 2,
                                       .requests = Times(3, kPlayB),
                                       .filesLeft = {"b.mid"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each end deletes the finished song before the next is extracted, so
// every open finds only its own file on disk.
TEST_F(MusicTest, ARepeatingRunDrawsFromTheWholeListAndKeepsOneFile) {
    const NameList songs = {"a.wav", "b.mid"};
    StartMusic(MusicMode::Repeatedly, songs, selection, Player());
    for (int i = 0; i < 20; ++i) ContinueMusic(MusicMode::Repeatedly, songs, selection, Player());
    int a = 0, b = 0;
    for (const std::string& request : requests) {
        if (request.rfind("open ", 0) != 0) continue;
        // The file opened is the one just extracted, alone on disk.
        if (request == "open a.wav [a.wav]") ++a;
        else if (request == "open b.mid [b.mid]") ++b;
        else ADD_FAILURE() << request;
    }
    EXPECT_EQ(a + b, 21);
    EXPECT_GT(a, 0);
    EXPECT_GT(b, 0);
    EXPECT_EQ(FilesHere().size(), 1u);
}

TEST_F(MusicTest, FailuresEndTheStartWhereTheyHappen) {
    // An empty list: nothing is opened.
    EXPECT_THAT([&] { StartMusic(MusicMode::PlayOnce, {}, selection, Player()); },
                ThrowsError("EListError", "List index out of bounds (0)"));
    EXPECT_TRUE(requests.empty());

    // A song that cannot be opened: neither rewound nor played; its file
    // stays until the next song or the end of the saver.
    openFails = true;
    EXPECT_THAT([&] { StartMusic(MusicMode::PlayOnce, {"b.mid"}, selection, Player()); },
                ThrowsError("EMCIDeviceError", "Unrecognized audio format"));
    EXPECT_EQ(requests, std::vector<std::string>{"open b.mid [b.mid]"});

    // The same in the repeating mode, after the finished song went.
    requests.clear();
    selection.CurrentSongFile = Here("b.mid");
    EXPECT_THAT([&] { ContinueMusic(MusicMode::Repeatedly, {"a.wav"}, selection, Player()); },
                ThrowsError("EMCIDeviceError", "Unrecognized audio format"));
    EXPECT_EQ(requests, std::vector<std::string>{"open a.wav [a.wav]"});
    EXPECT_EQ(FilesHere(), std::vector<std::string>{"a.wav"});
}

TEST_F(MusicTest, AFinishedSongThatIsAlreadyGoneIsNoFailure) {
    StartMusic(MusicMode::Repeatedly, {"a.wav"}, selection, Player());
    std::remove(Here("a.wav").c_str());
    ContinueMusic(MusicMode::Repeatedly, {"a.wav"}, selection, Player());
    EXPECT_EQ(requests, Times(2, kPlayA));
}

}  // namespace
