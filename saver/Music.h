#pragma once
// The background music: a random song of "music.ar" played once, or one
// after another, as the music mode of the settings says; a code no mode
// has plays one song after another, as Repeatedly does. Plain C++: the
// saver window hands in its media player as actions, and a test hands in a
// fake.
#include <functional>
#include <string>

#include "settings/Settings.h"
#include "system/NameList.h"

struct ContentSelection;

// What the music asks of its player.
struct MusicPlayerActions {
    // Closes the song open before, then opens the file at the full path
    // given. Raises EMCIDeviceError when it cannot, or, where the song opens
    // in the background, has the error reported then.
    std::function<void(const std::string& fileName)> Open;
    std::function<void()> Rewind;
    // Starts the song and returns at once; the end of the play comes back
    // as one call of ContinueMusic.
    std::function<void()> Play;
};

// Starts a random song of `songs`, unless the mode is Never: picked and
// extracted by `selection` (which then names it as CurrentSongFile),
// opened, rewound and played. Catches nothing: a failure ends it.
void StartMusic(MusicMode music, const NameList& songs, ContentSelection& selection,
                const MusicPlayerActions& player);

// The two halves of StartMusic. The first picks and extracts the song
// (empty when the mode is Never); the second opens, rewinds and plays it.
std::string PickFirstSong(MusicMode music, const NameList& songs, ContentSelection& selection);
void PlaySong(const std::string& fileName, const MusicPlayerActions& player);

// The end of a play. In the repeating mode the finished song's file is
// deleted (a failure raises an I/O error) and another random song starts;
// in the modes Never and Play Once nothing happens.
void ContinueMusic(MusicMode music, const NameList& songs, ContentSelection& selection,
                   const MusicPlayerActions& player);
