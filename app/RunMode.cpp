#include "app/RunMode.h"

#include "system/AsciiCase.h"

RunMode ParseRunMode(int argc, const char* const* argv) {
    const std::string first = AsciiUpperCase(argc > 1 && argv[1] ? argv[1] : "");
    if (first == "/S") return RunMode::Saver;
    if (first == "/A") return RunMode::SetPassword;
    if (first == "/P") return RunMode::Preview;
    return RunMode::Settings;
}

const char* RunModeName(RunMode mode) {
    switch (mode) {
    case RunMode::Saver: return "saver";
    case RunMode::SetPassword: return "set password";
    case RunMode::Preview: return "preview";
    case RunMode::Settings: return "settings";
    }
    return "?";
}
