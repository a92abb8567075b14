#include "archive/ContentSelection.h"

#include <cerrno>
#include <chrono>
#include <cstdio>

#include "archive/ArchiveReader.h"
#include "archive/ShownEntryName.h"
#include "system/CannotOpenFile.h"
#include "system/Exceptions.h"
#include "system/FolderHandle.h"
#include "system/InstallDirectory.h"
#include "system/PlainFileName.h"
#include "system/RegularFileExists.h"

namespace {

// The folder part of a path without the slashes that end it, so that "w/"
// and "w" name the same folder.
std::string_view WithoutTrailingSlashes(std::string_view folder) {
    while (folder.size() > 1 && folder.back() == '/') {
        folder.remove_suffix(1);
    }
    return folder;
}

}  // namespace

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

size_t ContentSelection::Draw(const NameList& list, const std::string& archive) {
    if (list.empty()) {
        std::fprintf(stderr, "%s: nothing to pick: the archive '%s' lists no entries\n",
                     program_invocation_short_name, archive.c_str());
        // The draw over no items gives 0, and item 0 is not there.
        throw EListError("List index out of bounds (0)");
    }
    std::uniform_int_distribution<size_t> index(0, list.size() - 1);
    return index(Random);
}

bool ContentSelection::SelectArchive(const std::string& path) {
    if (!RegularFileExists(path)) {
        std::fprintf(stderr, "%s: the archive '%s' is missing\n", program_invocation_short_name,
                     path.c_str());
        return false;
    }
    CurrentArchive = path;
    return true;
}

void ContentSelection::ListSelectedArchive(NameList& list) const {
    ArchiveReader(CurrentArchive).ListArchive(list);
}

// A name that is no plain file name would reach outside the folder, or
// nowhere: it is never made into a path, and fails as the file that is not
// there to open.
std::string ContentSelection::InWorkingFolder(const std::string& name) const {
    if (!IsPlainFileName(name)) {
        throw CannotOpenFile(WorkingFolder + "/" + ShownEntryName(name), EINVAL);
    }
    return WorkingFolder + "/" + name;
}

std::string ContentSelection::Extract(const std::string& name) const {
    const std::string path = InWorkingFolder(name);
    ArchiveReader(CurrentArchive).ExtractEntry(name, FolderHandle(WorkingFolder));
    return path;
}

std::string ContentSelection::PickPicture(const NameList& pictures, size_t entryNames) {
    SelectArchive(PicturesArchive);
    const size_t index = Draw(pictures, PicturesArchive);
    const std::string& name = pictures[index];
    // A user's own picture is listed by its full path and stays where it
    // is; should it be gone, its load says so.
    if (index >= entryNames && !name.empty() && name.front() == '/') {
        PickedCustomPicture = RegularFileExists(name);
        return name;
    }
    // An entry name is looked for where an extraction puts it: a file left
    // there is taken as it is.
    const std::string path = InWorkingFolder(name);
    const FolderHandle folder(WorkingFolder);
    if (folder.HoldsRegularFile(name)) {
        PickedCustomPicture = true;
        return path;
    }
    ArchiveReader(CurrentArchive).ExtractEntry(name, folder);
    PickedCustomPicture = false;
    return path;
}

std::string ContentSelection::PickBackground(const NameList& backgrounds) {
    SelectArchive(BackgroundsArchive);
    return Extract(backgrounds[Draw(backgrounds, BackgroundsArchive)]);
}

std::string ContentSelection::PickSong(const NameList& songs) {
    if (!SelectArchive(SongsArchive)) {
        throw CannotOpenFile(SongsArchive, ENOENT);
    }
    CurrentSongFile = Extract(songs[Draw(songs, SongsArchive)]);
    return CurrentSongFile;
}

void ContentSelection::DeleteTempPicture(const std::string& path) {
    if (!PickedCustomPicture) {
        DeleteExtractedFile(path);  // a failed deletion is ignored
    }
}

int ContentSelection::DeleteExtractedFile(const std::string& path) const {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos ||
        WithoutTrailingSlashes(std::string_view(path).substr(0, slash + 1)) !=
            WithoutTrailingSlashes(WorkingFolder)) {
        return 0;
    }
    return FolderHandle(WorkingFolder).RemoveFile(path.substr(slash + 1));
}
