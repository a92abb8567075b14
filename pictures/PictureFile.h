#pragma once
// A picture file opened for reading. Once open, the file may be deleted:
// its contents stay readable through the open file until it is read, so the
// reading and decoding can wait for a worker thread.
#include <sys/types.h>

#include <string>
#include <vector>

class PictureFile {
public:
    // Opens `name` if it is a regular file no larger than any picture.
    // Raises EFOpenError when the file cannot be opened or is no regular
    // file (a directory, a FIFO, a device), EOutOfMemory for a file larger
    // than any picture (256 MiB), before a byte of it is read.
    explicit PictureFile(const std::string& name);
    ~PictureFile();
    PictureFile(PictureFile&& other) noexcept;
    PictureFile& operator=(PictureFile&&) = delete;
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    // The text after the last dot of the file's own name, in its letter case.
    static std::string ExtensionOf(const std::string& name);
    const std::string& Extension() const { return extension_; }

    // Reads the whole file and closes it; the file's read failures are
    // EFOpenError with the full path as it was when the file was opened,
    // one that grows beyond any picture while it is read "Out of memory".
    // Once only.
    std::vector<unsigned char> ReadAll();

private:
    void Close();

    std::string extension_;
    std::string fullPath_;  // the name in the messages of read failures
    int fd_ = -1;
    off_t size_ = 0;
};
