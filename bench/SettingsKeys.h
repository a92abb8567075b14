#pragma once
// The registry keys a bench writes the saver's settings into before it
// starts the real program, which reads them from there. The settings store
// keeps its own spelling of them private (settings/SettingsStore.cpp); these
// must name the same keys.
#include <string>

// The program's settings.
inline const std::string kProgramKey = "\\Software\\Tavrin Software\\Nirra Screen Saver";
// The user's own pictures, one value a picture.
inline const std::string kPicturesKey = kProgramKey + "\\Custom Pictures";
// The desktop's settings: whether the saver asks for a password.
inline const std::string kDesktopKey = "\\Control Panel\\Desktop";
