// What a saver run costs the processor: the real saver (no music, the
// bundled archives) on a private 1280 x 1024 Xvfb for 20 seconds in each
// screen mode, as processor seconds per wall second of the saver and,
// separately, of the X server, and the saver's resident memory at the end.
// Two baselines: the frame step alone at the screen's 60 frames a second,
// and a bare present of the picture's area at that rate (bench/BarePresent.h):
// the least any present of that many pixels costs here, frame step aside. The seconds of each mode
// are measured in slices of a second or more (at most ten), whose spread shows how steady the load
// was. Usage: present_cpu [seconds], 20 by default.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "bench/FigureLine.h"
#include "bench/FrameScene.h"
#include "tests/common/PrivateXvfb.h"
#include "bench/ProcessFigures.h"
#include "display/FitRect.h"
#include "registry/Registry.h"
#include "settings/Settings.h"
#include "settings/SettingsTable.h"
#include "system/InstallDirectory.h"
#include "tests/common/PrivateHome.h"
// Last: Xlib's macros (Status, None, Bool) clash with the headers above.
#include "bench/BarePresent.h"
#include "settings/SettingsKeys.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double FramesPerSecond = 60;

// The screen modes and their figures' names.
struct Mode {
    ScreenResolution resolution;
    const char* name;
    const char* loadMeasure;
    const char* floorMeasure;  // the load against the bare present's
    const char* residentMeasure;
};
constexpr Mode Modes[] = {
    {.resolution = ScreenResolution::Size640x480,
     .name = "640 x 480",
     .loadMeasure = "cpu_640x480",
     .floorMeasure = "cpu_640x480_vs_floor",
     .residentMeasure = "resident_640x480"},
    {.resolution = ScreenResolution::Size800x600,
     .name = "800 x 600",
     .loadMeasure = "cpu_800x600",
     .floorMeasure = "cpu_800x600_vs_floor",
     .residentMeasure = "resident_800x600"},
    {.resolution = ScreenResolution::Size1024x768,
     .name = "1024 x 768",
     .loadMeasure = "cpu_1024x768",
     .floorMeasure = "cpu_1024x768_vs_floor",
     .residentMeasure = "resident_1024x768"},
};

// Processor seconds per wall second of the frame step alone at 60 frames a
// second, timed over a few hundred steps.
double FrameStepLoad() {
    FrameScene scene;
    for (int k = 0; k < 30; ++k) scene.Step();
    const int steps = 600;
    const auto start = Clock::now();
    for (int k = 0; k < steps; ++k) scene.Step();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return seconds / steps * FramesPerSecond;
}

// The bare present's load of the area every mode shows on the screen (all
// modes are 4:3), in slices as a saver run is measured.
std::vector<double> BarePresentLoads(pid_t server, double seconds, const QSize& screen) {
    const QSize area = FitRect(QSize(640, 480), screen).size();
    BarePresent present(area.width(), area.height());
    if (!present.Ready()) return {};
    present.Load(server, 0.5, FramesPerSecond);  // the window mapped, the pages touched
    const int slices = std::clamp(static_cast<int>(seconds), 1, 10);
    std::vector<double> loads;
    for (int slice = 0; slice < slices; ++slice) {
        loads.push_back(present.Load(server, seconds / slices, FramesPerSecond));
    }
    std::printf("bare present of %d x %d (fill, XShmPutImage) at %.0f fps: %.3f core, "
                "client plus X server\n",
                area.width(), area.height(), FramesPerSecond, MedianOf(loads));
    return loads;
}

void StoreMode(int mode) {
    Registry registry;
    registry.OpenKey(kProgramKey, true);
    registry.WriteInteger("ScreenMode", mode);
    registry.WriteInteger("Music", 0);
    registry.CloseKey();
}

struct RunFigures {
    double saver = 0;  // processor seconds per wall second, over the whole run
    double server = 0;
    double residentMiB = 0;             // the saver's, at the end
    std::vector<double> sliceLoads;     // saver plus X server, one a slice
    std::vector<double> sliceResident;  // the saver's resident MiB, one a slice
};

// What the two processes have cost by a moment.
struct Reading {
    Clock::time_point at;
    double saver, server;
};

Reading Read(pid_t saver, pid_t server) {
    return {Clock::now(), ProcessorSeconds(saver), ProcessorSeconds(server)};
}

double SecondsBetween(const Reading& from, const Reading& to) {
    return std::chrono::duration<double>(to.at - from.at).count();
}

// Starts the saver, lets it come up, then measures `seconds` of saving.
RunFigures MeasureRun(const std::string& saver, pid_t server, double seconds) {
    const pid_t child = fork();
    if (child == 0) {
        execl(saver.c_str(), saver.c_str(), "/S", static_cast<char*>(nullptr));
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const int slices = std::clamp(static_cast<int>(seconds), 1, 10);
    RunFigures figures;
    const Reading start = Read(child, server);
    Reading last = start;
    for (int slice = 0; slice < slices; ++slice) {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds / slices));
        const Reading now = Read(child, server);
        figures.sliceLoads.push_back((now.saver - last.saver + now.server - last.server) /
                                     SecondsBetween(last, now));
        figures.sliceResident.push_back(ResidentMiB(child));
        last = now;
    }
    figures.saver = (last.saver - start.saver) / SecondsBetween(start, last);
    figures.server = (last.server - start.server) / SecondsBetween(start, last);
    figures.residentMiB = figures.sliceResident.back();
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
    PrivateXvfb xvfb("1280x1024x24");
    if (!xvfb.Started()) {
        std::fprintf(stderr, "present_cpu: cannot start Xvfb\n");
        return 1;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // figures appear as they are measured
    const PrivateHome home("bench",
                           {{"XDG_CONFIG_HOME", "config"}, {"XDG_RUNTIME_DIR", "runtime"}});
    const double baseline = FrameStepLoad();
    std::printf("frame step alone at %.0f fps: %.4f core\n", FramesPerSecond, baseline);
    const std::vector<double> floorLoads = BarePresentLoads(xvfb.Pid(), seconds, QSize(1280, 1024));
    PrintFigure("present_floor", floorLoads);
    // The machine's own speed and its neighbours' load move the plain
    // figures from run to run; set against the floor of the same run they
    // say what the saver adds to any present.
    const double floor = MedianOf(floorLoads);
    // The saver lies in the build folder, one above the benchmarks.
    const std::string saver = InstallDirectory() + "../nirra-saver";
    for (int mode = 0; mode < 3; ++mode) {
        StoreMode(StoredCode(Modes[mode].resolution));
        const RunFigures run = MeasureRun(saver, xvfb.Pid(), seconds);
        std::printf("mode %s: saver %.3f core, X server %.3f core, together %.3f core; "
                    "saver resident %.1f MiB\n",
                    Modes[mode].name, run.saver, run.server, run.saver + run.server,
                    run.residentMiB);
        std::printf("ratio saver / frame step = %.2f, ratio X server / frame step = %.2f\n",
                    run.saver / baseline, run.server / baseline);
        PrintFigure(Modes[mode].loadMeasure, run.sliceLoads);
        std::vector<double> againstFloor;
        for (const double load : run.sliceLoads) againstFloor.push_back(load / floor);
        PrintFigure(Modes[mode].floorMeasure, againstFloor);
        PrintFigure(Modes[mode].residentMeasure, run.sliceResident);
    }
    return 0;
}
