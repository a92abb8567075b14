// The CPU time of a real saver run with music on, against the same run with
// music off: the program itself, on a private Xvfb, with the bundled
// pictures and SDL's dummy audio output, ended by SIGTERM after a while.
// With music on it repeats one song: the WAV "orbit.wav", or the MIDI
// "night.mid" (a synthesiser at work). Each run is made twice, interleaved.
// Usage: music_cpu [seconds], 15 by default.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/ArchiveReader.h"
#include "bench/PrivateXvfb.h"
#include "registry/Registry.h"
#include "system/InstallDirectory.h"
#include "system/PrivateWorkDir.h"
#include "tools/nirra-ar/ArchiveWriter.h"

namespace {

struct Variant {
    const char* name;
    int music;         // the music mode
    const char* song;  // the one song of music.ar
    double cpu = 0;    // seconds, summed over the rounds
};

void StoreMusicMode(int music) {
    Registry registry;
    registry.OpenKey("\\Software\\Tavrin Software\\Nirra Screen Saver", true);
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
    const auto toSeconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 15.0;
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
    for (const char* sub : {"/install", "/config", "/runtime", "/cwd"}) mkdir((work.Path() + sub).c_str(), 0700);
    for (const char* file : {"nirra-saver", "pics.ar", "bg.ar"}) {
        std::filesystem::copy_file(build + file, install + file);
    }
    setenv("XDG_CONFIG_HOME", (work.Path() + "/config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (work.Path() + "/runtime").c_str(), 1);
    const ArchiveReader songs(build + "music.ar");
    songs.ExtractEntry("orbit.wav", work.Path());
    songs.ExtractEntry("night.mid", work.Path());

    std::vector<Variant> variants = {{"off", 0, "orbit.wav"}, {"wav", 2, "orbit.wav"}, {"midi", 2, "night.mid"}};
    for (int round = 0; round < 2; ++round) {
        for (Variant& variant : variants) {
            StoreMusicMode(variant.music);
            WriteArchive(install + "music.ar", {work.Path() + "/" + variant.song});
            const double cpu = SaverCpu(install + "nirra-saver", work.Path() + "/cwd", seconds);
            if (cpu < 0) {
                std::fprintf(stderr, "music_cpu: the run with music %s failed\n", variant.name);
                return 1;
            }
            variant.cpu += cpu;
        }
    }
    for (const Variant& variant : variants) {
        std::printf("music %-4s: %.2f s CPU in %.0f s of saver\n", variant.name, variant.cpu / 2, seconds);
    }
    for (size_t k = 1; k < variants.size(); ++k) {
        std::printf("ratio music %s / music off = %.2f\n", variants[k].name, variants[k].cpu / variants[0].cpu);
    }
    return 0;
}
