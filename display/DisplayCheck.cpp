#include "display/DisplayCheck.h"

#include <QString>
#include <QtGlobal>

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>
#include <string_view>

bool CanOpenDisplay(std::string& why) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    // Only the X11 plugin needs a server; offscreen, minimal and friends
    // run anywhere.
    if (platform && *platform && std::string_view(platform).substr(0, 3) != "xcb") {
        return true;
    }
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        why = "no display is set (DISPLAY is empty)";
        return false;
    }
    Display* display = XOpenDisplay(name);
    if (!display) {
        why = std::string("cannot open the display \"") + name + "\"";
        return false;
    }
    XCloseDisplay(display);
    return true;
}

void ReportNoDisplay(const std::string& why, const char* modeName) {
    std::fprintf(stderr, "nirra-saver: %s; the %s mode needs a display.\n", why.c_str(), modeName);
}

namespace {

const char* guardedMode = nullptr;
QtMessageHandler previousHandler = nullptr;
// What Qt said while the guard lived: shown when the start-up succeeds,
// dropped when it ends for want of a display.
std::vector<std::tuple<QtMsgType, std::string, QString>> heldMessages;

void PassOn(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (previousHandler) {
        previousHandler(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
}

// Qt's platform start-up ends in a fatal message when it cannot connect;
// nothing of the program exists yet that would need an orderly end, so the
// process ends here with the line and code of a missing display.
void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        const char* name = std::getenv("DISPLAY");
        ReportNoDisplay(std::string("cannot open the display \"") + (name ? name : "") + "\"",
                        guardedMode);
        std::fflush(stderr);
        std::_Exit(1);
    }
    heldMessages.emplace_back(type, context.category ? context.category : "", message);
}

}  // namespace

DisplayLossGuard::DisplayLossGuard(const char* modeName) {
    guardedMode = modeName;
    previousHandler = qInstallMessageHandler(OnQtMessage);
}

DisplayLossGuard::~DisplayLossGuard() {
    qInstallMessageHandler(previousHandler);
    guardedMode = nullptr;
    for (const auto& [type, category, message] : heldMessages) {
        QMessageLogContext context(nullptr, 0, nullptr, category.c_str());
        PassOn(type, context, message);
    }
    heldMessages.clear();
}
