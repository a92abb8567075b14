// unlock_latency: how long the real saver takes from the OK key to the end
// of its process, on a private Xvfb, with a password stored in the hashed
// form of 600000 iterations, against a bare PBKDF2-HMAC-SHA256 of the same
// text, salt length and count in this process. The window, the check, the
// end of the saver run and the process's exit should add little to the
// derivation. Usage: unlock_latency [rounds], 9 by default: the machine's
// load moves a single round's ratio by half, so fewer say little.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <openssl/evp.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench/FigureLine.h"
#include "settings/SettingsKeys.h"
#include "tests/common/PrivateXvfb.h"
#include "passwordhash/PasswordHash.h"
#include "registry/Registry.h"
#include "tests/common/PrivateHome.h"

// Last: Xlib's macros (None, Status) would clash with the names above.
#include <X11/Xlib.h>

namespace {

using Clock = std::chrono::steady_clock;
const std::string kPassword = "nirra4ever";

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Real input through the XTEST extension, as a user's keyboard gives it;
// the library is loaded at run time, so no development header is needed.
class Keyboard {
public:
    explicit Keyboard(Display* display) : display_(display) {
        if (void* library = dlopen("libXtst.so.6", RTLD_NOW)) {
            fake_ = reinterpret_cast<FakeKey>(dlsym(library, "XTestFakeKeyEvent"));
        }
    }
    bool Ready() const { return fake_ != nullptr; }
    void Press(const char* keysymName) {
        const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysymName));
        fake_(display_, code, True, 0);
        fake_(display_, code, False, 0);
        XFlush(display_);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    void Type(const std::string& text) {
        for (char c : text) Press(std::string(1, c).c_str());
    }

private:
    using FakeKey = int (*)(Display*, unsigned int, int, unsigned long);
    Display* display_;
    FakeKey fake_ = nullptr;
};

bool WaitForWindow(const char* title) {
    const std::string command =
        std::string("timeout 20 xdotool search --sync --onlyvisible --name '^") + title +
        "$' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// A registry of its own: the password required, stored in the hashed form.
void StoreSettings() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Registry registry;
    registry.OpenKey(kDesktopKey, true);
    registry.WriteInteger("ScreenSaveUsePassword", 1);
    registry.CloseKey();
    registry.OpenKey(kProgramKey, true);
    registry.WriteInteger("Music", 0);
    registry.WriteString("Password", HashPassword(kPassword));
    registry.CloseKey();
}

// One saver run up to the password window; then the time from the OK key
// (Enter) to the process's end, in milliseconds, or a negative value when
// the run did not end with 0.
double UnlockOnce(Keyboard& keyboard) {
    const pid_t pid = fork();
    if (pid == 0) {
        execl(NIRRA_SAVER_PATH, NIRRA_SAVER_PATH, "/S", static_cast<char*>(nullptr));
        _exit(127);
    }
    if (!WaitForWindow("Nirra Screen Saver")) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // the grace period
    keyboard.Press("z");
    if (!WaitForWindow("Password Entry")) return -1;
    keyboard.Type(kPassword);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto start = Clock::now();
    keyboard.Press("Return");
    int status = 0;
    waitpid(pid, &status, 0);
    const double elapsed = MillisecondsSince(start);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? elapsed : -1;
}

double BarePbkdf2() {
    std::array<unsigned char, 16> salt{};
    salt.fill(0x5a);
    std::array<unsigned char, 32> key{};
    const auto start = Clock::now();
    PKCS5_PBKDF2_HMAC(kPassword.data(), static_cast<int>(kPassword.size()), salt.data(),
                      static_cast<int>(salt.size()), 600000, EVP_sha256(),
                      static_cast<int>(key.size()), key.data());
    return MillisecondsSince(start);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    PrivateXvfb xvfb("1024x768x24");
    if (!xvfb.Started()) {
        std::fprintf(stderr, "unlock_latency: cannot start Xvfb\n");
        return 1;
    }
    const PrivateHome home("bench",
                           {{"XDG_CONFIG_HOME", "config"}, {"XDG_RUNTIME_DIR", "runtime"}});
    StoreSettings();
    Display* display = XOpenDisplay(nullptr);
    Keyboard keyboard(display);
    if (!display || !keyboard.Ready()) {
        std::fprintf(stderr, "unlock_latency: no display or no XTEST\n");
        return 1;
    }
    // The machine's load drifts, so each unlock is set against a derivation
    // of its own round as well.
    std::vector<double> unlocks, derivations, ratios;
    for (int round = 0; round < rounds; ++round) {
        const double unlock = UnlockOnce(keyboard);
        if (unlock < 0) {
            std::fprintf(stderr, "unlock_latency: the saver did not unlock in round %d\n",
                         round + 1);
            return 1;
        }
        unlocks.push_back(unlock);
        derivations.push_back(BarePbkdf2());
        ratios.push_back(unlock / derivations.back());
        std::printf("round %d: unlock %.1f ms, bare PBKDF2 %.1f ms\n", round + 1, unlock,
                    derivations.back());
    }
    XCloseDisplay(display);
    std::printf("median unlock %.1f ms, median bare PBKDF2 %.1f ms\n", MedianOf(unlocks),
                MedianOf(derivations));
    std::printf("ratio unlock / bare PBKDF2 = %.2f of the medians, %.2f median of the rounds "
                "(goal <= 1.2)\n",
                MedianOf(unlocks) / MedianOf(derivations), MedianOf(ratios));
    PrintFigure("unlock", ratios);
    return 0;
}
