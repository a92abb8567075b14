#pragma once
#include <string>

// Whether the windowing system Qt is about to use can be reached. Qt aborts
// the process when its X connection fails; this asks first, so the program
// can say so in one line and exit cleanly. Fills `why` when it cannot.
bool CanOpenDisplay(std::string& why);
