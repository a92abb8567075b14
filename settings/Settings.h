#pragma once
// The settings record: every user setting of the saver. Every field holds
// its zero (Never, 640 x 480, Constant, false) until the settings store
// fills it.
#include <cstdint>
#include <string>

#include "system/NameList.h"

// The three settings that choose one of a few modes. Each enumerator's value
// is the code the store keeps (settings/SettingsTable.h reads and writes
// them). A code no enumerator names, written by hand or by another program,
// is carried in the record as it is and saved back unchanged; each user
// says what such a code does.

// Whether the saver plays songs, and whether one follows another.
enum class MusicMode : uint8_t { Never = 0, PlayOnce = 1, Repeatedly = 2 };

// The size of the saver's drawing buffer, whatever the screen's.
enum class ScreenResolution : uint8_t { Size640x480 = 0, Size800x600 = 1, Size1024x768 = 2 };

// How the orbit's radius changes from frame to frame.
enum class SeparationMode : uint8_t { Constant = 0, InAndOut = 1, OutOnly = 2 };

struct Settings {
    MusicMode Music = MusicMode::Never;
    ScreenResolution ScreenMode = ScreenResolution::Size640x480;
    int32_t PicChangeSpeed = 0;      // milliseconds between picture changes
    int32_t RotateSpeed = 0;         // hundredths of a degree per frame
    bool BackGroundEnabled = false;  // a background is drawn and changed
    int32_t BackGroundSpeed = 0;     // milliseconds between background changes
    SeparationMode Separation = SeparationMode::Constant;
    bool PasswordEnabled = false;  // the saver asks for the password to end
    std::string Password;          // the password's stored form, never the password
    // The user's own pictures, by path, in the order the Control Panel shows
    // them; stored apart from the values above (LoadCustomPictures).
    NameList CustomPictures;
};
