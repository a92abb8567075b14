#pragma once
#include <string>

// Whether the windowing system Qt is about to use can be reached. Qt aborts
// the process when its X connection fails; this asks first, so the program
// can say so in one line and exit cleanly. Fills `why` when it cannot.
bool CanOpenDisplay(std::string& why);

// The one "no display" line on stderr: why, and the run mode that needed it.
void ReportNoDisplay(const std::string& why, const char* modeName);

// The display can still go between CanOpenDisplay and Qt's own connection
// (a server at its client limit, or one that ends). While this guard lives,
// Qt's fatal end of its start-up becomes the "no display" line and exit
// code 1 instead of an abort. Made just before the application object and
// dropped once it exists.
class DisplayLossGuard {
public:
    explicit DisplayLossGuard(const char* modeName);
    ~DisplayLossGuard();
    DisplayLossGuard(const DisplayLossGuard&) = delete;
    DisplayLossGuard& operator=(const DisplayLossGuard&) = delete;
};
