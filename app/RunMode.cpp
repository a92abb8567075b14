#include "app/RunMode.h"

#include <string_view>

#include "system/AsciiCase.h"
#include "system/Hex.h"

namespace {

// The value of a window id, decimal or "0x" hex, or 0 when `text` is none:
// empty, with a sign, spaces or other characters, zero, or wider than the
// 32 bits of an X window id.
uint32_t WindowIdValue(std::string_view text) {
    int base = 10;
    if (StartsWithNoCase(text, "0x")) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty() || text.size() > 10) return 0;
    uint64_t value = 0;
    for (char c : text) {
        const int digit = base == 16 ? HexDigitValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (digit < 0) return 0;
        value = value * base + digit;
    }
    return value <= UINT32_MAX ? static_cast<uint32_t>(value) : 0;
}

// A hosted run or preview in the window `text` names; `source` says where
// the text came from, for the error when it names no window.
RunModeChoice InWindow(RunMode mode, const char* text, const std::string& source) {
    RunModeChoice choice{mode, 0, {}};
    if (!text) {
        choice.Error = source + " needs a window: a number, decimal or 0x hex";
        return choice;
    }
    choice.Window = WindowIdValue(text);
    if (choice.Window == 0) {
        choice.Error = source + " \"" + text + "\" is no window: a window is a number, " +
                       "decimal or 0x hex, and not 0";
    }
    return choice;
}

bool NamesWindow(const char* variable) {
    return variable && *variable;
}

}  // namespace

RunModeChoice ParseRunMode(int argc, const char* const* argv, const char* hostWindow) {
    const char* first = argc > 1 && argv[1] ? argv[1] : "";
    const char* second = argc > 2 ? argv[2] : nullptr;
    const std::string upper = AsciiUpperCase(first);
    if (upper == "/S") return {RunMode::Saver, 0, {}};
    if (upper == "/A") return {RunMode::SetPassword, 0, {}};
    if (upper == "/P") {
        // Windows names the preview's window after the switch.
        if (!second) return {RunMode::Preview, 0, {}};
        return InWindow(RunMode::Preview, second, first);
    }
    const std::string_view option(first);
    if (option == "--window-id" || option == "-window-id") {
        return InWindow(RunMode::Hosted, second, first);
    }
    const bool root = option == "--root" || option == "-root";
    if (NamesWindow(hostWindow))
        return InWindow(RunMode::Hosted, hostWindow, "XSCREENSAVER_WINDOW");
    if (root) return {RunMode::Hosted, 0, {}};
    return {RunMode::Settings, 0, {}};
}

const char* RunModeName(RunMode mode) {
    switch (mode) {
    case RunMode::Saver: return "saver";
    case RunMode::SetPassword: return "set password";
    case RunMode::Preview: return "preview";
    case RunMode::Settings: return "settings";
    case RunMode::Hosted: return "hosted";
    }
    return "?";
}
