#include "saver/Music.h"

#include <cerrno>
#include <unistd.h>

#include "archive/ContentSelection.h"
#include "system/InOutError.h"
#include "system/RegularFileExists.h"

void StartMusic(uint8_t music, const NameList& songs, ContentSelection& selection,
                const MusicPlayerActions& player) {
    if (music == 0) {
        return;
    }
    const std::string name = selection.PickSong(songs);
    player.Open(name);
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
    const std::string& song = selection.CurrentSongFile;
    if (!song.empty() && RegularFileExists(song) && unlink(song.c_str()) != 0) {
        throw InOutError(errno);
    }
    StartMusic(music, songs, selection, player);
}
