#pragma once
// The reader of the content archives "pics.ar", "bg.ar" and "music.ar".
//
// The layout is in ArchiveFormat.h. Names are raw bytes, compared exactly
// (case matters); duplicates are allowed and the first entry of a name is
// the one extracted.
//
// Broken archives. An entry is whole when its header is complete, its name
// length is 1 to 12, its data size is not negative and its data ends at or
// before the end of the file. A scan stops at the first entry that is not
// whole: that entry and everything after it are neither listed nor
// extracted, while the whole entries before it are. So a 0-byte file lists
// nothing; a header cut short, a name length of 0 or above 12, a negative
// data size and data running past the end all end the archive where they
// stand. Every scan moves forward by at least 17 bytes an entry, a name is
// only ever taken from its own field, and no entry claims more memory than
// the file holds.
//
// No archive file stays open between calls: every listing and extraction
// opens the archive and closes it again on every path, failures included.
// Failures are EInOutError with the message of their cause (InOutError.h),
// and EOutOfMemory("Out of memory") should not even a chunk of memory be had.
//
// An extraction copies the entry's data a chunk at a time, so it costs
// about what a plain copy of the file costs and holds no more than a chunk
// in memory: an entry larger than the memory the process may have extracts
// like any other. A scan reads the archive in blocks that hold the headers
// of many small entries at once.
#include <cstdint>
#include <string>
#include <vector>

#include "system/NameList.h"

class FolderHandle;

// One whole entry of an archive, where its data lies.
struct ArchiveEntry {
    std::string Name;
    int64_t DataOffset = 0;
    int64_t DataSize = 0;
};

// One archive file, named by its path. A reader is a plain value: it holds
// nothing but the path, so any number of them may read the same file.
class ArchiveReader {
public:
    // Reads the archive at `path`. Opens nothing yet; an empty path is an
    // archive that cannot be opened ("File not found").
    explicit ArchiveReader(std::string path);

    const std::string& Path() const { return path_; }

    // Replaces the content of `list` by the entry names of the archive in
    // file order, duplicates included. When the archive cannot be opened the
    // list stays as it was; a failure later keeps the names appended so far.
    void ListArchive(NameList& list) const;

    // Every whole entry of the archive with its size, in file order.
    std::vector<ArchiveEntry> ListEntries() const;

    // Writes the data of the first entry called `name` to the file `name` in
    // the directory `folder`, replacing its content, and returns the path
    // written: `folder` + "/" + `name`. A name that is not a plain file name
    // (IsPlainFileName) or that no entry has writes nothing, reports nothing
    // and returns "". A folder that cannot be opened fails only once the
    // entry is found, and the output is made relative to the folder's
    // descriptor and never through a link (FolderHandle::CreateFile): a
    // link at that name is "File access denied" and its target is left
    // alone. A failure after the output was made leaves it behind, empty or
    // cut short.
    std::string ExtractEntry(const std::string& name, const std::string& folder) const;
    // The same into a folder already open.
    std::string ExtractEntry(const std::string& name, const FolderHandle& folder) const;

    // True for a name that can only mean a file directly inside a folder:
    // not empty, not "." or "..", and holding no "/", "\", ":" or zero byte.
    static bool IsPlainFileName(const std::string& name);

private:
    template <class Visit>
    static void Scan(int fd, int64_t fileSize, Visit&& visit);

    std::string path_;
};
