// What a saver run costs the processor: the real saver (no music, the
// bundled archives) on a private 1280 x 1024 Xvfb for 20 seconds in each
// screen mode, as processor seconds per wall second of the saver and,
// separately, of the X server, and the saver's resident memory at the end.
// The baseline is the frame step alone at the screen's 60 frames a second:
// the least a saver run can cost. Usage: present_cpu [seconds].
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "bench/FrameScene.h"
#include "bench/PrivateXvfb.h"
#include "bench/ProcessFigures.h"
#include "registry/Registry.h"
#include "system/InstallDirectory.h"
#include "tests/common/PrivateHome.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double FramesPerSecond = 60;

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

void StoreMode(int mode) {
    Registry registry;
    registry.OpenKey("\\Software\\Tavrin Software\\Nirra Screen Saver", true);
    registry.WriteInteger("ScreenMode", mode);
    registry.WriteInteger("Music", 0);
    registry.CloseKey();
}

struct RunFigures {
    double saver = 0;     // processor seconds per wall second
    double server = 0;
    double residentMiB = 0;
};

// Starts the saver, lets it come up, then measures `seconds` of saving.
RunFigures MeasureRun(const std::string& saver, pid_t server, double seconds) {
    const pid_t child = fork();
    if (child == 0) {
        execl(saver.c_str(), saver.c_str(), "/S", static_cast<char*>(nullptr));
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double saverStart = ProcessorSeconds(child), serverStart = ProcessorSeconds(server);
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    RunFigures figures;
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    figures.saver = (ProcessorSeconds(child) - saverStart) / wall;
    figures.server = (ProcessorSeconds(server) - serverStart) / wall;
    figures.residentMiB = ResidentMiB(child);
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
    const PrivateHome home("bench", {{"XDG_CONFIG_HOME", "config"}, {"XDG_RUNTIME_DIR", "runtime"}});
    const double baseline = FrameStepLoad();
    std::printf("frame step alone at %.0f fps: %.4f core\n", FramesPerSecond, baseline);
    // The saver lies in the build folder, one above the benchmarks.
    const std::string saver = InstallDirectory() + "../nirra-saver";
    const char* const modes[] = {"640 x 480", "800 x 600", "1024 x 768"};
    for (int mode = 0; mode < 3; ++mode) {
        StoreMode(mode);
        const RunFigures run = MeasureRun(saver, xvfb.Pid(), seconds);
        std::printf("mode %s: saver %.3f core, X server %.3f core, together %.3f core; "
                    "saver resident %.1f MiB\n",
                    modes[mode], run.saver, run.server, run.saver + run.server, run.residentMiB);
        std::printf("ratio saver / frame step = %.2f, ratio X server / frame step = %.2f\n",
                    run.saver / baseline, run.server / baseline);
    }
    return 0;
}
