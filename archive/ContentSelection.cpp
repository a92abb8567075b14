#include "archive/ContentSelection.h"

#include <chrono>
#include <unistd.h>

#include "system/Exceptions.h"
#include "system/InstallDirectory.h"
#include "system/RegularFileExists.h"

ContentSelection::ContentSelection(ArchiveReader& reader)
    : PicturesArchive(ArchivePath("pics.ar")),
      BackgroundsArchive(ArchivePath("bg.ar")),
      SongsArchive(ArchivePath("music.ar")),
      reader_(reader) {
    Randomize();
}

void ContentSelection::Randomize() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    Seed(static_cast<uint32_t>(ticks ^ (ticks >> 32)));
}

void ContentSelection::Seed(uint32_t seed) {
    Random.seed(seed);
}

const std::string& ContentSelection::Draw(const NameList& list) {
    if (list.empty()) {
        // The draw over no items gives 0, and item 0 is not there.
        throw EListError("List index out of bounds (0)");
    }
    std::uniform_int_distribution<size_t> index(0, list.size() - 1);
    return list[index(Random)];
}

std::string ContentSelection::PickPicture(const NameList& pictures) {
    reader_.SelectArchive(PicturesArchive);
    std::string name = Draw(pictures);
    if (RegularFileExists(name)) {
        PickedCustomPicture = true;
        return name;
    }
    reader_.ExtractEntry(name);
    PickedCustomPicture = false;
    return name;
}

std::string ContentSelection::PickBackground(const NameList& backgroundfiles) {
    reader_.SelectArchive(BackgroundsArchive);
    std::string name = Draw(backgroundfiles);
    reader_.ExtractEntry(name);
    return name;
}

std::string ContentSelection::PickSong(const NameList& songs) {
    reader_.SelectArchive(SongsArchive);
    std::string name = Draw(songs);
    reader_.ExtractEntry(name);
    CurrentSongFile = name;
    return name;
}

void ContentSelection::DeleteTempPicture(const std::string& name) {
    if (!PickedCustomPicture && RegularFileExists(name)) {
        unlink(name.c_str());  // a failed deletion is ignored
    }
}
