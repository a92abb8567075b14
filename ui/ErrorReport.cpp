#include "ui/ErrorReport.h"

#include <cstdio>
#include <new>

#include "ui/MessageBox.h"

namespace {
std::string& TitleText() {
    static std::string title;
    return title;
}
}  // namespace

std::string ReportTitle() {
    return TitleText();
}

void SetReportTitle(const std::string& title) {
    TitleText() = title;
}

std::string WithFullStop(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        return message + ".";
    }
    return message;
}

void ShowDefaultErrorReport(const std::string& message) {
    const std::string text = WithFullStop(message);
    // Also on stderr, like the start-up error: a box nobody answers still
    // leaves its text in the session log. A box that cannot open writes
    // that line itself.
    if (MessageBoxOpens()) std::fprintf(stderr, "nirra-saver: %s\n", text.c_str());
    ShowMessageBox(ReportTitle(), text, MessageIcon::Error);
}

const char* ExceptionClassName(const std::exception& error) {
    if (auto* own = dynamic_cast<const Exception*>(&error)) {
        return own->ClassName();
    }
    if (dynamic_cast<const std::bad_alloc*>(&error)) {
        return "EOutOfMemory";
    }
    return "Exception";
}

std::string ExceptionMessage(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error)) {
        return "Out of memory";
    }
    return error.what();
}

void ShowStartupError(const std::exception& error) {
    std::string text = std::string("Exception ") + ExceptionClassName(error) + ": " +
                       WithFullStop(ExceptionMessage(error));
    // Also on stderr, so a saver started by a desktop's locker leaves a trace
    // in its session log even when nobody answers the box. A box that cannot
    // open (no screen) writes that line itself, in the box's words, and is
    // not waited for: the start-up ends with 1 at once.
    if (MessageBoxOpens()) std::fprintf(stderr, "nirra-saver: %s\n", text.c_str());
    ShowMessageBox("Application Error", text, MessageIcon::Error);
}
