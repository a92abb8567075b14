#pragma once
// The random choice of pictures, backgrounds and songs, and the rule by
// which extracted pictures are deleted again.
//
// Each pick selects its archive, draws one item of its list and makes sure
// a file of that name is on disk, extracting it into the working folder.
// The saver run's working folder is a private one (PrivateWorkDir), so the
// entry names never meet a file of the user's. The picks give full paths;
// the process's current directory plays no part.
//
// An entry name is only ever a file of the working folder: one that is no
// plain file name ("../b.jpg", "/x.jpg", "a/b", "..") is never used as a
// path. Its pick fails as a file that cannot be opened, naming the folder
// and the name as ShownEntryName shows it, with the reason "Invalid
// argument": nothing is extracted, looked at, opened or deleted for it.
// Files are seen, extracted and deleted relative to the folder's descriptor
// (FolderHandle), never through a link. Only the user's own pictures, listed
// by their full paths, are taken where they are.
#include <cstddef>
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
    // Otherwise keeps the current archive, says on stderr which archive is
    // missing, and returns false: so a missing "bg.ar" leaves "pics.ar"
    // selected, which then serves the backgrounds too. Opens nothing.
    bool SelectArchive(const std::string& path);
    // Replaces `list` by the entry names of the current archive, as
    // ArchiveReader::ListArchive does.
    void ListSelectedArchive(NameList& list) const;

    // A picture list all of whose items are entry names of "pics.ar".
    static constexpr size_t kAllEntryNames = SIZE_MAX;

    // The full path of a random item of `pictures`, whose first
    // `entryNames` items are entry names of "pics.ar" and the others the
    // user's own pictures. A picture of the user's own given by its full
    // path is taken where it is; one that is not there any more is given
    // back all the same, for its load to fail. An entry name (or a relative
    // name of the user's) is taken from the working folder when a regular
    // file of that name is there already, and extracted from "pics.ar" into
    // it otherwise.
    std::string PickPicture(const NameList& pictures, size_t entryNames = kAllEntryNames);
    // The full path of a random item of `backgrounds`, always extracted
    // from "bg.ar" into the working folder.
    std::string PickBackground(const NameList& backgrounds);
    // The full path of a random item of `songs`, extracted from "music.ar"
    // into the working folder; becomes CurrentSongFile once extracted. A
    // missing "music.ar" fails as the file that cannot be opened: no other
    // archive ever serves the songs, whose entries would be no songs.
    std::string PickSong(const NameList& songs);
    // Deletes the picture file at `path` (as PickPicture gave it) unless the
    // last pick was a file of the user's own. A missing file or a failed
    // deletion is ignored.
    void DeleteTempPicture(const std::string& path);
    // Deletes the file at `path`, as a pick gave it, when it is a regular
    // file directly inside the working folder. Gives 0 when it went or when
    // there is no such file, else the system's error code of the deletion.
    // Nothing outside the working folder is ever deleted.
    int DeleteExtractedFile(const std::string& path) const;

private:
    // Draws the position of an item of `list`, read from `archive`. An
    // empty list is "List index out of bounds (0)", and stderr says which
    // archive listed nothing.
    size_t Draw(const NameList& list, const std::string& archive);
    // Extracts the entry `name` of the current archive into the working
    // folder and returns the path the file has there, written or not.
    // Refuses a name that is no plain file name.
    std::string Extract(const std::string& name) const;
    // The full path of `name` in the working folder, for a plain file name.
    std::string InWorkingFolder(const std::string& name) const;
};
