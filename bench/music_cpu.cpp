// The CPU time of a real saver run with music on, against the same run with
// music off: the program itself, on a private Xvfb, with the bundled
// pictures and SDL's dummy audio output, ended by SIGTERM after a while.
// With music on it repeats one song: the WAV "orbit.wav", or the MIDI
// "night.mid" (a synthesiser at work). Each run is made once a round, the
// three interleaved, and each round's runs are set against that round's run
// with music off. Usage: music_cpu [seconds] [rounds], 15 seconds and 2
// rounds by default.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/ArchiveReader.h"
#include "bench/FigureLine.h"
#include "settings/SettingsKeys.h"
#include "tests/common/PrivateXvfb.h"
#include "registry/Registry.h"
#include "settings/Settings.h"
#include "settings/SettingsTable.h"
#include "system/InstallDirectory.h"
#include "system/PrivateWorkDir.h"
#include "tools/nirra-ar/ArchiveWriter.h"

namespace {

struct Variant {
    const char* name;
    MusicMode music;
    const char* song;         // the one song of music.ar
    const char* measure;      // its figure's name, against music off
    std::vector<double> cpu;  // seconds, one a round
};

double Sum(const std::vector<double>& values) {
    double sum = 0;
    for (double value : values) sum += value;
    return sum;
}

void StoreMusicMode(int music) {
    Registry registry;
    registry.OpenKey(kProgramKey, true);
    registry.WriteInteger("Music", music);
    registry.CloseKey();
}

// Runs the saver for `seconds` and returns the CPU time it used (user and
// system), or a negative figure when it did not run to the end.
double SaverCpu(const std::string& saver, const std::string& folder, double seconds) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(127);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(saver.c_str(), saver.c_str(), "/S", static_cast<char*>(nullptr));
        _exit(127);
    }
    usleep(static_cast<useconds_t>(seconds * 1e6));
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    const auto toSeconds = [](const timeval& t) {
        return double(t.tv_sec) + double(t.tv_usec) / 1e6;
    };
    return toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 15.0;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2;
    PrivateXvfb xvfb("1024x768x24");
    if (!xvfb.Started()) {
        std::fprintf(stderr, "music_cpu: cannot start Xvfb\n");
        return 1;
    }
    // A private install of the program and the bundled pictures, its own
    // registry and lock, and the two songs taken from the bundled music.ar.
    PrivateWorkDir work;
    const std::string build = InstallDirectory() + "../";
    const std::string install = work.Path() + "/install/";
    for (const char* sub : {"/install", "/config", "/runtime", "/cwd"})
        mkdir((work.Path() + sub).c_str(), 0700);
    for (const char* file : {"nirra-saver", "pics.ar", "bg.ar"}) {
        std::filesystem::copy_file(build + file, install + file);
    }
    setenv("XDG_CONFIG_HOME", (work.Path() + "/config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (work.Path() + "/runtime").c_str(), 1);
    const ArchiveReader songs(build + "music.ar");
    songs.ExtractEntry("orbit.wav", work.Path());
    songs.ExtractEntry("night.mid", work.Path());

    std::vector<Variant> variants = {
        {.name = "off", .music = MusicMode::Never, .song = "orbit.wav", .measure = "", .cpu = {}},
        {.name = "wav",
         .music = MusicMode::Repeatedly,
         .song = "orbit.wav",
         .measure = "music_cpu_wav",
         .cpu = {}},
        {.name = "midi",
         .music = MusicMode::Repeatedly,
         .song = "night.mid",
         .measure = "music_cpu_midi",
         .cpu = {}}};
    for (int round = 0; round < rounds; ++round) {
        for (Variant& variant : variants) {
            StoreMusicMode(StoredCode(variant.music));
            WriteArchive(install + "music.ar", {work.Path() + "/" + variant.song});
            const double cpu = SaverCpu(install + "nirra-saver", work.Path() + "/cwd", seconds);
            if (cpu < 0) {
                std::fprintf(stderr, "music_cpu: the run with music %s failed\n", variant.name);
                return 1;
            }
            variant.cpu.push_back(cpu);
        }
    }
    for (const Variant& variant : variants) {
        std::printf("music %-4s: %.2f s CPU in %.0f s of saver\n", variant.name,
                    Sum(variant.cpu) / rounds, seconds);
    }
    const std::vector<double>& off = variants[0].cpu;
    for (size_t k = 1; k < variants.size(); ++k) {
        std::printf("ratio music %s / music off = %.2f\n", variants[k].name,
                    Sum(variants[k].cpu) / Sum(off));
        std::vector<double> ratios;
        for (int round = 0; round < rounds; ++round) {
            if (off[round] > 0) ratios.push_back(variants[k].cpu[round] / off[round]);
        }
        PrintFigure(variants[k].measure, ratios);
    }
    return 0;
}
