/*
 * Carries the music from one song to the next: a start picks and extracts a song and has the
 * player open, rewind and play it, and the end of a play comes back through ContinueMusic, which
 * deletes the finished file before starting over.
 */
#include "saver/Music.h"

#include "archive/ContentSelection.h"
#include "system/InOutError.h"

void StartMusic(MusicMode music, const NameList& songs, ContentSelection& selection,
                const MusicPlayerActions& player) {
    const std::string name = PickFirstSong(music, songs, selection);
    if (!name.empty()) PlaySong(name, player);
}

std::string PickFirstSong(MusicMode music, const NameList& songs, ContentSelection& selection) {
    return music == MusicMode::Never ? std::string() : selection.PickSong(songs);
}

void PlaySong(const std::string& fileName, const MusicPlayerActions& player) {
    player.Open(fileName);
    player.Rewind();
    player.Play();
}

void ContinueMusic(MusicMode music, const NameList& songs, ContentSelection& selection,
                   const MusicPlayerActions& player) {
    // Any end counts, whatever ended the play; in the play-once mode the
    // song's file stays until the saver ends.
    if (music == MusicMode::Never || music == MusicMode::PlayOnce) {
        return;
    }
    // A code other than zero ends the chain here: the exception leaves before another song is
    // picked.
    if (const int code = selection.DeleteExtractedFile(selection.CurrentSongFile)) {
        throw InOutError(code);
    }
    StartMusic(music, songs, selection, player);
}
