#pragma once
// A folder held by its descriptor, and the files directly inside it.
//
// Every file is named by a plain file name (PlainFileName.h) and reached
// relative to the descriptor, never through a link at its name: so a name
// can only ever mean a file of this very folder, whatever becomes of the
// folder's path meanwhile. A name that is not plain is never used as a path
// at all: it names no file here.
#include <string>

class FolderHandle {
public:
    // Opens the folder at `path`. The path is the caller's own, so links on
    // it are followed as on any path. A folder that cannot be opened is no
    // failure yet: it holds no file, removes none, and CreateFile raises
    // why it could not be opened.
    explicit FolderHandle(std::string path);
    ~FolderHandle();
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    const std::string& Path() const { return path_; }
    // The system's error code of the failed opening; 0 when the folder is open.
    int OpenError() const { return openError_; }

    // True when a regular file, not a link to one, is at `name`.
    bool HoldsRegularFile(const std::string& name) const;
    // Creates the file `name` for writing, or empties the regular file that
    // is there, and returns its descriptor. Raises EInOutError (InOutError):
    // for a folder that could not be opened, with that error; for a link at
    // the name, "File access denied", its target left alone; for a FIFO or
    // a device at the name, "I/O error"; opening a FIFO never waits.
    int CreateFile(const std::string& name) const;
    // Removes the regular file `name`. Gives 0 when it went, and when there
    // was no regular file to remove: a link, a folder or anything else at
    // the name stays. Otherwise the system's error code of the removal.
    int RemoveFile(const std::string& name) const;

private:
    std::string path_;
    int fd_ = -1;
    int openError_ = 0;
};
