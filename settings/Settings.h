#pragma once
// The settings record: every user setting of the saver. All fields are zero
// until the settings store fills it.
#include <cstdint>
#include <string>

#include "system/NameList.h"

struct Settings {
    uint8_t Music = 0;              // 0 Never, 1 Play Once, 2 Repeatedly
    uint8_t ScreenMode = 0;         // 0 640x480, 1 800x600, 2 1024x768
    int32_t PicChangeSpeed = 0;     // milliseconds between picture changes
    int32_t RotateSpeed = 0;        // hundredths of a degree per frame
    bool BackGroundEnabled = false; // a background is drawn and changed
    int32_t BackGroundSpeed = 0;    // milliseconds between background changes
    uint8_t Separation = 0;         // 0 Constant, 1 In & Out, 2 Out Only
    bool PasswordEnabled = false;   // the saver asks for the password to end
    std::string Password;           // the password's stored form, never the password
    // The user's own pictures, by path, in the order the Control Panel shows
    // them; stored apart from the values above (LoadCustomPictures).
    NameList CustomPictures;
};
