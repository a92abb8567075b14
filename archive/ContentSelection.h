#pragma once
// The random choice of pictures, backgrounds and songs, and the rule by
// which extracted pictures are deleted again.
//
// Each pick selects its archive, draws one item of its list and makes sure
// a file of that name is on disk, extracting it into the current directory.
// The saver runs in a private working directory (PrivateWorkDir), so those
// relative names never meet a file of the user's.
#include <cstdint>
#include <random>
#include <string>

#include "archive/ArchiveReader.h"
#include "system/NameList.h"

struct ContentSelection {
    // Uses `reader` for every pick and seeds the generator from the clock.
    // The archives are those beside the executable.
    explicit ContentSelection(ArchiveReader& reader = Archive());

    // True when the last PickPicture chose a file that was already on disk
    // (a picture of the user's own, or a file left under an entry's name):
    // DeleteTempPicture then leaves it alone.
    bool PickedCustomPicture = false;
    // The name under which the last PickSong extracted its song, relative to
    // the current directory; empty before the first song.
    std::string CurrentSongFile;

    // The archive files the picks read.
    std::string PicturesArchive;
    std::string BackgroundsArchive;
    std::string SongsArchive;

    // The run's one generator; every pick draws from it exactly once.
    std::mt19937 Random;

    // Seeds the generator from the clock (done once per run, at start-up).
    void Randomize();
    // Seeds the generator with a fixed value, for a repeatable run.
    void Seed(uint32_t seed);

    // A random item of `pictures`; extracted from "pics.ar" unless a regular
    // file of that name or path already exists.
    std::string PickPicture(const NameList& pictures);
    // A random item of `backgroundfiles`, always extracted from "bg.ar".
    std::string PickBackground(const NameList& backgroundfiles);
    // A random item of `songs`, extracted from "music.ar"; becomes
    // CurrentSongFile once extracted.
    std::string PickSong(const NameList& songs);
    // Deletes the picture file `name` unless the last pick was a file of the
    // user's own. A missing file or a failed deletion is ignored.
    void DeleteTempPicture(const std::string& name);

private:
    // Draws an item of `list`. An empty list is "List index out of bounds (0)".
    const std::string& Draw(const NameList& list);

    ArchiveReader& reader_;
};
