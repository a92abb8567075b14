#pragma once
// How errors reach the user: the default error report for errors inside a
// handler while the message loop runs, and the start-up error box for errors
// that escape the set-up of a run mode.
#include <exception>
#include <string>
#include <utility>

#include "system/Exceptions.h"

// The title that captions the default error report: the application's
// title (Application::SetTitle sets it). It is kept here rather than on the
// application object so that errors before that object exists are
// captioned too.
std::string ReportTitle();
void SetReportTitle(const std::string& title);

// The message as the default error report shows it: a full stop is added
// when the last character sorts after '.' (so "abc" gains one, while "abc.",
// "abc!" and "abc)" do not). The comparison is by byte value, as on the
// original code page, so a message ending in a non-ASCII letter gains one too.
std::string WithFullStop(const std::string& message);

// Shows the default error report: captioned with the application's title,
// with an error icon and the message under the full-stop rule. The same
// text goes to stderr.
void ShowDefaultErrorReport(const std::string& message);

// The class name shown for any exception: the system's own classes give
// their name, anything else is reported as "Exception".
const char* ExceptionClassName(const std::exception& error);

// The message shown for any exception: an allocation failure is the
// system's "Out of memory", anything else says what it is.
std::string ExceptionMessage(const std::exception& error);

// The "Application Error" box for an error that ended a run mode's start-up.
void ShowStartupError(const std::exception& error);

// Runs a handler and reports whatever it throws through the default error
// report, so no exception ever crosses the event loop.
template <class Handler>
void Guarded(Handler&& handler) {
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& error) {
        ShowDefaultErrorReport(ExceptionMessage(error));
    } catch (...) {
        ShowDefaultErrorReport("Unknown error");
    }
}

// Runs a run mode's start-up. An error that escapes it is shown in the
// "Application Error" box; the result is then 1, the process's exit code,
// and 0 otherwise.
template <class StartUp>
int RunGuardedStartup(StartUp&& startUp) {
    try {
        std::forward<StartUp>(startUp)();
        return 0;
    } catch (const std::exception& error) {
        ShowStartupError(error);
        return 1;
    }
}
