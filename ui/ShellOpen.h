#pragma once
// Hands an address to the desktop's default handler (a web browser for a
// web address). Replaceable so that tests never start one.
#include <functional>
#include <string>

using ShellOpenFunction = std::function<void(const std::string& address)>;

// Opens the address with its default action; whether that worked is not
// looked at.
void ShellOpen(const std::string& address);

// Replaces the opener; returns the previous one. An empty function
// restores the real one.
ShellOpenFunction SetShellOpenHook(ShellOpenFunction hook);
