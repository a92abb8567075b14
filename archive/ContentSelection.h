#pragma once
// The random choice of pictures, backgrounds and songs, and the rule by
// which extracted pictures are deleted again.
//
// Each pick selects its archive, draws one item of its list and makes sure
// a file of that name is on disk, extracting it into the working folder.
// The saver run's working folder is a private one (PrivateWorkDir), so the
// entry names never meet a file of the user's. The picks give full paths;
// the process's current directory plays no part.
#include <cstdint>
#include <random>
#include <string>

#include "system/NameList.h"

struct ContentSelection {
    // Seeds the generator from the clock. The archives are those beside the
    // executable.
    ContentSelection();

    // True when the last PickPicture chose a file that was already on disk
    // (a picture of the user's own, or a file left under an entry's name):
    // DeleteTempPicture then leaves it alone.
    bool PickedCustomPicture = false;
    // The full path of the song the last PickSong extracted; empty before
    // the first song.
    std::string CurrentSongFile;

    // The archive files the picks read.
    std::string PicturesArchive;
    std::string BackgroundsArchive;
    std::string SongsArchive;
    // The archive that listings and extractions read: the last one selected
    // that was a regular file; empty until the first such selection.
    std::string CurrentArchive;
    // The folder extracted files land in, set by the saver run; the current
    // directory until then.
    std::string WorkingFolder = ".";

    // The run's one generator; every pick draws from it exactly once.
    std::mt19937 Random;

    // Seeds the generator from the clock (done once per run, at start-up).
    void Randomize();
    // Seeds the generator with a fixed value, for a repeatable run.
    void Seed(uint32_t seed);

    // Makes `path` the current archive when a regular file exists there.
    // Otherwise keeps the current archive and returns false: so a missing
    // "bg.ar" leaves "pics.ar" selected, which then serves the backgrounds
    // too. Opens nothing.
    bool SelectArchive(const std::string& path);
    // Replaces `list` by the entry names of the current archive, as
    // ArchiveReader::ListArchive does.
    void ListSelectedArchive(NameList& list) const;

    // The full path of a random item of `pictures`. An item that names a
    // regular file already (an absolute path as given, a relative one in
    // the working folder) is taken as it is; any other is extracted from
    // "pics.ar" into the working folder.
    std::string PickPicture(const NameList& pictures);
    // The full path of a random item of `backgrounds`, always extracted
    // from "bg.ar" into the working folder.
    std::string PickBackground(const NameList& backgrounds);
    // The full path of a random item of `songs`, extracted from "music.ar"
    // into the working folder; becomes CurrentSongFile once extracted.
    std::string PickSong(const NameList& songs);
    // Deletes the picture file at `path` (as PickPicture gave it) unless the
    // last pick was a file of the user's own. A missing file or a failed
    // deletion is ignored.
    void DeleteTempPicture(const std::string& path);

private:
    // Draws an item of `list`. An empty list is "List index out of bounds (0)".
    const std::string& Draw(const NameList& list);
    // Extracts the entry `name` of the current archive into the working
    // folder and returns the path the file has there, written or not.
    std::string Extract(const std::string& name) const;
};
