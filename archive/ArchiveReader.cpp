#include "archive/ArchiveReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "archive/ArchiveFormat.h"
#include "system/FolderHandle.h"
#include "system/InOutError.h"
#include "system/WriteAll.h"

namespace {

// An open file that is closed however the operation ends. Close() reports a
// failed close; the destructor only cleans up after another failure.
class FileHandle {
public:
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    int Fd() const { return fd_; }

    // Hands the descriptor over to the caller.
    int Release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

    void Close() {
        int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && errno != EINTR) {
            throw InOutError(errno);
        }
    }

private:
    int fd_;
};

// Reads up to `size` bytes at `offset`. Meeting the end of the file is no
// failure: the result is then the number of bytes that were there.
int64_t ReadAt(int fd, char* buffer, int64_t size, int64_t offset) {
    int64_t done = 0;
    while (done < size) {
        ssize_t got = pread(fd, buffer + done, static_cast<size_t>(size - done), offset + done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw InOutError(errno);
        }
        if (got == 0) {
            break;
        }
        done += got;
    }
    return done;
}

// The bytes of the archive at and after the scan's position. Small entries
// lie close together, so one read fetches the headers of many of them
// rather than one system call each.
class ScanWindow {
public:
    explicit ScanWindow(int fd) : fd_(fd) {}

    // Copies the `size` bytes at `position` to `out` and tells how many the
    // file holds there: fewer at its end.
    int64_t Read(char* out, int64_t size, int64_t position) {
        if (position < start_ || position + size > start_ + length_) {
            start_ = position;
            length_ = ReadAt(fd_, bytes_, sizeof bytes_, position);
        }
        int64_t held = std::min(size, start_ + length_ - position);
        std::memcpy(out, bytes_ + (position - start_), static_cast<size_t>(held));
        return held;
    }

private:
    int fd_;
    int64_t start_ = 0;   // file offset of bytes_[0]
    int64_t length_ = 0;  // how many bytes of bytes_ hold the file
    char bytes_[16 << 10];
};

// Reads the header at `position`. False when the entry there is not whole
// (see ArchiveReader.h), which ends the scan.
bool ReadHeader(ScanWindow& window, int64_t position, int64_t fileSize, ArchiveEntry& entry) {
    unsigned char header[kEntryHeaderSize];
    if (window.Read(reinterpret_cast<char*>(header), kEntryHeaderSize, position) <
        kEntryHeaderSize) {
        return false;
    }
    const size_t length = header[0];
    if (length < 1 || length > kMaxEntryNameLength) {
        return false;
    }
    const int64_t size = EntryDataSize(header);
    const int64_t dataOffset = position + kEntryHeaderSize;
    if (size < 0 || size > fileSize - dataOffset) {
        return false;
    }
    entry.Name.assign(reinterpret_cast<const char*>(header + kEntryNameFieldOffset), length);
    entry.DataOffset = dataOffset;
    entry.DataSize = size;
    return true;
}

// Opens the archive for reading and tells its size. A directory is refused
// here, at the opening step, like a file that cannot be opened.
int OpenArchive(const std::string& path, int64_t& size) {
    if (path.empty()) {
        // No archive named: there is no file to open.
        throw InOutError(ENOENT);
    }
    FileHandle archive(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (archive.Fd() < 0) {
        throw OpenError(errno, path);
    }
    struct stat info {};
    if (fstat(archive.Fd(), &info) != 0) {
        throw InOutError(errno);
    }
    if (S_ISDIR(info.st_mode)) {
        throw InOutError(EISDIR);
    }
    size = info.st_size;
    return archive.Release();
}

// The size of one piece of a copy through the process: large enough that
// the system calls cost little beside the bytes, small beside any memory.
constexpr int64_t kChunkSize = 1 << 20;

// Copies `size` bytes from `offset` of the archive to the output a chunk at
// a time through one small buffer. Only bytes that were read are written,
// should the archive shrink meanwhile.
void CopyInChunks(int archiveFd, int outputFd, int64_t offset, int64_t size) {
    const int64_t chunk = std::min(kChunkSize, std::max<int64_t>(size, 1));
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[chunk]);
    if (!buffer) {
        throw EOutOfMemory("Out of memory");
    }
    for (int64_t done = 0; done < size;) {
        int64_t want = std::min(chunk, size - done);
        int64_t got = ReadAt(archiveFd, buffer.get(), want, offset + done);
        if (const int code = WriteAll(outputFd, buffer.get(), static_cast<size_t>(got))) {
            throw InOutError(code);
        }
        if (got < want) {
            return;
        }
        done += got;
    }
}

// Copies the entry's data into a fresh file of its name in `folder`. The
// copy never holds more than a chunk in memory, so an entry of any size
// extracts. (The kernel's own copy, copy_file_range, gains nothing here:
// the saver's working folder is mostly on another file system than the
// archives, where it cannot copy, and on the same one it is slower at the
// unaligned offsets of entries.)
void CopyOut(int archiveFd, const ArchiveEntry& entry, const FolderHandle& folder) {
    FileHandle output(folder.CreateFile(entry.Name));
    CopyInChunks(archiveFd, output.Fd(), entry.DataOffset, entry.DataSize);
    output.Close();
}

}  // namespace

// Calls visit(entry) for each whole entry in file order until it returns
// true or the archive ends. The position only ever grows.
template <class Visit>
void ArchiveReader::Scan(int fd, int64_t fileSize, Visit&& visit) {
    int64_t position = 0;
    ArchiveEntry entry;
    ScanWindow window(fd);
    while (ReadHeader(window, position, fileSize, entry)) {
        if (visit(entry)) {
            return;
        }
        position = entry.DataOffset + entry.DataSize;
        if (position >= fileSize) {
            return;
        }
    }
}

ArchiveReader::ArchiveReader(std::string path) : path_(std::move(path)) {}

void ArchiveReader::ListArchive(NameList& list) const {
    int64_t size = 0;
    FileHandle archive(OpenArchive(path_, size));
    list.clear();
    Scan(archive.Fd(), size, [&](const ArchiveEntry& entry) {
        list.push_back(entry.Name);
        return false;
    });
    archive.Close();
}

std::vector<ArchiveEntry> ArchiveReader::ListEntries() const {
    int64_t size = 0;
    FileHandle archive(OpenArchive(path_, size));
    std::vector<ArchiveEntry> entries;
    Scan(archive.Fd(), size, [&](const ArchiveEntry& entry) {
        entries.push_back(entry);
        return false;
    });
    archive.Close();
    return entries;
}

std::string ArchiveReader::ExtractEntry(const std::string& name, const std::string& folder) const {
    return ExtractEntry(name, FolderHandle(folder));
}

std::string ArchiveReader::ExtractEntry(const std::string& name, const FolderHandle& folder) const {
    if (!IsPlainFileName(name)) {
        return "";
    }
    int64_t size = 0;
    FileHandle archive(OpenArchive(path_, size));
    bool written = false;
    Scan(archive.Fd(), size, [&](const ArchiveEntry& entry) {
        if (entry.Name != name) {
            return false;
        }
        CopyOut(archive.Fd(), entry, folder);
        written = true;
        return true;
    });
    archive.Close();
    return written ? folder.Path() + "/" + name : "";
}

bool ArchiveReader::IsPlainFileName(const std::string& name) {
    return ::IsPlainFileName(name);
}
