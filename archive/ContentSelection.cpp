#include "archive/ContentSelection.h"

#include <chrono>
#include <unistd.h>

#include "archive/ArchiveReader.h"
#include "system/Exceptions.h"
#include "system/InstallDirectory.h"
#include "system/RegularFileExists.h"

ContentSelection::ContentSelection()
    : PicturesArchive(ArchivePath("pics.ar")),
      BackgroundsArchive(ArchivePath("bg.ar")),
      SongsArchive(ArchivePath("music.ar")) {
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

bool ContentSelection::SelectArchive(const std::string& path) {
    if (!RegularFileExists(path)) {
        return false;
    }
    CurrentArchive = path;
    return true;
}

void ContentSelection::ListSelectedArchive(NameList& list) const {
    ArchiveReader(CurrentArchive).ListArchive(list);
}

std::string ContentSelection::Extract(const std::string& name) const {
    ArchiveReader(CurrentArchive).ExtractEntry(name, WorkingFolder);
    return WorkingFolder + "/" + name;
}

std::string ContentSelection::PickPicture(const NameList& pictures) {
    SelectArchive(PicturesArchive);
    const std::string& name = Draw(pictures);
    // A user's own picture is listed by its full path; a relative name is
    // looked for where an extraction would put it.
    const bool absolute = !name.empty() && name.front() == '/';
    const std::string path = absolute ? name : WorkingFolder + "/" + name;
    if (RegularFileExists(path)) {
        PickedCustomPicture = true;
        return path;
    }
    Extract(name);
    PickedCustomPicture = false;
    return path;
}

std::string ContentSelection::PickBackground(const NameList& backgrounds) {
    SelectArchive(BackgroundsArchive);
    return Extract(Draw(backgrounds));
}

std::string ContentSelection::PickSong(const NameList& songs) {
    SelectArchive(SongsArchive);
    CurrentSongFile = Extract(Draw(songs));
    return CurrentSongFile;
}

void ContentSelection::DeleteTempPicture(const std::string& path) {
    if (!PickedCustomPicture && RegularFileExists(path)) {
        unlink(path.c_str());  // a failed deletion is ignored
    }
}
