#pragma once
// A descriptor a parent process hands on across exec, named by its number in
// an environment variable.

// The descriptor named in `variable` (a plain decimal number from `lowest`
// to 65535), or -1 when the variable is unset, empty or names no such
// number. A variable with a value is removed either way, so no program this
// one starts takes a number that is not its own. The descriptor itself is
// left as it is: each caller checks that it is what it expects.
int TakeInheritedDescriptor(const char* variable, int lowest);
