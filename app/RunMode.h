#pragma once
#include <string>

enum class RunMode { Saver, SetPassword, Preview, Settings };

// The run mode chosen by the first command-line argument, upper-cased as a
// whole and compared exactly: "/S", "/A", "/P"; anything else, also no
// argument, opens the Control Panel. Further arguments are ignored.
RunMode ParseRunMode(int argc, const char* const* argv);

const char* RunModeName(RunMode mode);
