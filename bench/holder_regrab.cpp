// holder_regrab: the lock holder on a private Xvfb, with a password
// required. Two figures:
//   - how long after the saver's end the holder holds the keyboard and the
//     pointer again (as the holder itself reports it on stderr), against a
//     bare grab of both by a client of our own; meanwhile another client
//     tries to grab the keyboard once a millisecond from the kill on, and
//     each grab it gets (a moment the lock was open) is counted;
//   - the processor time the holder spends while the saver runs, against the
//     saver's own over the same seconds.
// Goals: held again within 50 ms, no gap, no measurable holder time.
// Usage: holder_regrab [rounds], 2 by default; each round kills the saver
// three times, as many restarts as a minute allows.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench/FigureLine.h"
#include "tests/common/PrivateXvfb.h"
#include "bench/ProcessFigures.h"
#include "settings/SettingsKeys.h"
#include "registry/Registry.h"
#include "tests/common/PrivateHome.h"

// Last: Xlib's macros (None, Status) would clash with the names above.
#include <X11/Xlib.h>

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void StoreSettings() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Registry registry;
    registry.OpenKey(kDesktopKey, true);
    registry.WriteInteger("ScreenSaveUsePassword", 1);
    registry.CloseKey();
    registry.OpenKey(kProgramKey, true);
    registry.WriteInteger("Music", 0);
    registry.CloseKey();
}

// The saver process the holder `holder` runs, 0 when none runs now.
pid_t SaverOf(pid_t holder) {
    DIR* proc = opendir("/proc");
    pid_t found = 0;
    while (dirent* entry = proc ? readdir(proc) : nullptr) {
        std::ifstream file(std::string("/proc/") + entry->d_name + "/stat");
        std::string text;
        if (!std::getline(file, text) || text.find("(nirra-saver) ") == std::string::npos) continue;
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        char state = 0;
        long parent = 0;
        fields >> state >> parent;
        if (parent == holder && state != 'Z') found = static_cast<pid_t>(std::atol(entry->d_name));
    }
    if (proc) closedir(proc);
    return found;
}

// Waits for a saver of `holder` other than `old` whose window is on the
// screen, and for its hand-over; its pid, or 0.
pid_t WaitForSaver(pid_t holder, pid_t old) {
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    pid_t saver = 0;
    while (Clock::now() < deadline && ((saver = SaverOf(holder)) == 0 || saver == old)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (saver == 0 || saver == old) return 0;
    const std::string command = "timeout 20 xdotool search --sync --onlyvisible --pid " +
                                std::to_string(saver) +
                                " --name '^Nirra Screen Saver$' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return saver;
}

// Another client's view of a kill at `killed`: it tries to grab the
// keyboard once a millisecond for `span`. Each grab it gets is a moment the
// lock was open; the figure is how long after the kill the last one was, in
// ms, or 0 when it got none.
double GapAfterKill(Display* display, Clock::time_point killed, std::chrono::milliseconds span,
                    int& grabsGot) {
    double lastOpen = 0;
    while (Clock::now() < killed + span) {
        if (XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync,
                          CurrentTime) == GrabSuccess) {
            ++grabsGot;
            lastOpen = MillisecondsSince(killed);
            XUngrabKeyboard(display, CurrentTime);
        }
        XSync(display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return lastOpen;
}

// A bare grab of the keyboard and the pointer and their release, in ms.
double BareGrab(Display* display) {
    const auto start = Clock::now();
    XGrabPointer(display, DefaultRootWindow(display), False, ButtonPressMask, GrabModeAsync,
                 GrabModeAsync, 0, 0, CurrentTime);
    XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync,
                  CurrentTime);
    const double elapsed = MillisecondsSince(start);
    XUngrabKeyboard(display, CurrentTime);
    XUngrabPointer(display, CurrentTime);
    XSync(display, False);
    return elapsed;
}

// The "held again N ms" figures the holder wrote into `log`.
std::vector<double> HeldAgainFigures(const std::string& log) {
    std::ifstream file(log);
    std::vector<double> figures;
    for (std::string line; std::getline(file, line);) {
        const size_t at = line.find("held again ");
        if (at != std::string::npos) figures.push_back(std::atof(line.c_str() + at + 11));
    }
    return figures;
}

pid_t StartLock(const std::string& log) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        dup2(fd, 2);
        execl(NIRRA_SAVER_PATH, NIRRA_SAVER_PATH, "/S", static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

void EndLock(pid_t holder) {
    kill(holder, SIGTERM);
    waitpid(holder, nullptr, 0);
}

// The holder's and the saver's processor seconds over ten seconds of a run.
void IdleFigures(pid_t holder, pid_t saver) {
    const double holderBefore = ProcessorSeconds(holder), saverBefore = ProcessorSeconds(saver);
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const double holderTime = ProcessorSeconds(holder) - holderBefore;
    const double saverTime = ProcessorSeconds(saver) - saverBefore;
    std::printf(
        "idle: holder %.0f ms of processor time in 10 s, saver %.0f ms (one tick is %.0f ms)\n",
        holderTime * 1000, saverTime * 1000, 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK)));
    std::printf("ratio holder / saver processor time = %.4f (goal: 0)\n",
                saverTime > 0 ? holderTime / saverTime : 0);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;
    PrivateXvfb xvfb("1024x768x24");
    if (!xvfb.Started()) {
        std::fprintf(stderr, "holder_regrab: cannot start Xvfb\n");
        return 1;
    }
    const PrivateHome home("bench",
                           {{"XDG_CONFIG_HOME", "config"}, {"XDG_RUNTIME_DIR", "runtime"}});
    StoreSettings();
    Display* probe = XOpenDisplay(nullptr);
    if (!probe) return 1;
    const std::string log = home.Path() + "/holder.log";
    std::vector<double> bare, openUntil, roundGaps;
    int gaps = 0;
    for (int round = 0; round < rounds; ++round) {
        const int gapsBefore = gaps;
        const pid_t holder = StartLock(log);
        pid_t saver = WaitForSaver(holder, 0);
        if (round == 0 && saver) IdleFigures(holder, saver);
        for (int kill = 0; kill < 3 && saver; ++kill) {
            const auto killed = Clock::now();
            ::kill(saver, SIGKILL);
            openUntil.push_back(GapAfterKill(probe, killed, std::chrono::milliseconds(300), gaps));
            saver = WaitForSaver(holder, saver);
        }
        EndLock(holder);
        if (!saver) {
            std::fprintf(stderr, "holder_regrab: the saver did not come back in round %d\n",
                         round + 1);
            return 1;
        }
        for (int i = 0; i < 3; ++i) bare.push_back(BareGrab(probe));
        roundGaps.push_back(gaps - gapsBefore);
    }
    XCloseDisplay(probe);
    const std::vector<double> held = HeldAgainFigures(log);
    for (size_t i = 0; i < held.size(); ++i) {
        std::printf("kill %zu: held again %.1f ms after the holder saw the end; another client's "
                    "last grab %.1f ms after the kill\n",
                    i + 1, held[i], i < openUntil.size() ? openUntil[i] : 0.0);
    }
    std::printf(
        "median held again %.1f ms, worst %.1f ms (goal <= 50); bare grab %.2f ms; "
        "another client's grabs (one try a millisecond): %d, the last %.1f ms after its kill\n",
        Median(held), held.empty() ? 0 : *std::max_element(held.begin(), held.end()), Median(bare),
        gaps, openUntil.empty() ? 0 : *std::max_element(openUntil.begin(), openUntil.end()));
    std::printf("ratio held again / bare grab = %.1f of the medians\n",
                Median(bare) > 0 ? Median(held) / Median(bare) : 0);
    PrintFigure("held_again", held);
    PrintFigure("lock_open_grabs", roundGaps);
    return 0;
}
