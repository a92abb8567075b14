/*
 * Runs the cycle of a song: a pick gives a file name, the player opens, rewinds and plays it, and
 * the end of play comes back through ContinueMusic, which may begin the cycle again.
 */
#include "saver/Music.h"

#include "archive/ContentSelection.h"
#include "system/InOutError.h"

void StartMusic(uint8_t music, const NameList& songs, ContentSelection& selection,
                const MusicPlayerActions& player) {
    const std::string name = PickFirstSong(music, songs, selection);
    // Mode 0 gives an empty name, which must not reach the player.
    if (!name.empty()) PlaySong(name, player);
}

std::string PickFirstSong(uint8_t music, const NameList& songs, ContentSelection& selection) {
    return music == 0 ? std::string() : selection.PickSong(songs);
}

void PlaySong(const std::string& fileName, const MusicPlayerActions& player) {
    player.Open(fileName);
    player.Rewind();
    player.Play();
}

void ContinueMusic(uint8_t music, const NameList& songs, ContentSelection& selection,
                 const MusicPlayerActions& player) {
    // Any end counts, whatever ended the play; in the play-once mode the
    // song's file stays until the saver ends.
    if (music <= 1) {
        return;
    }
    // Must come before StartMusic, whose pick makes CurrentSongFile name the next song.
    if (const int code = selection.DeleteExtractedFile(selection.CurrentSongFile)) {
        throw InOutError(code);
    }
    StartMusic(music, songs, selection, player);
}
