#pragma once
// The registry keys the settings live under, as every earlier version of
// the program stored them.

// The program's settings.
inline constexpr const char kProgramKey[] = "\\Software\\Tavrin Software\\Nirra Screen Saver";
// The user's own pictures, one value a picture.
inline constexpr const char kPicturesKey[] =
    "\\Software\\Tavrin Software\\Nirra Screen Saver\\Custom Pictures";
// The desktop's settings: whether the saver asks for a password.
inline constexpr const char kDesktopKey[] = "\\Control Panel\\Desktop";
