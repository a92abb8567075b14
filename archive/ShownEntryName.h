#pragma once
// Entry names as a person reads them: in the packer's listings and
// messages, and in the saver's message for a name that names no file.
#include <string>

// The name on one line and never taken for a path: every byte outside
// printable ASCII, the backslash and the slash show as \xNN (two lower-case
// hex digits), so "../b.jpg" shows as "..\x2fb.jpg" and a zero byte as
// "\x00". Every other byte shows as itself.
std::string ShownEntryName(const std::string& name);
