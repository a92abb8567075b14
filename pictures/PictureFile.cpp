#include "pictures/PictureFile.h"

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "system/CannotOpenFile.h"
#include "system/Exceptions.h"

namespace {

// The largest file taken for a picture, 256 MiB. The decoders build no
// picture beyond 64 million pixels, and Qt's readers none beyond 256 MB,
// which an uncompressed 32-bit bitmap of that size just fills; anything
// larger cannot be shown, so it is refused before a byte of it is read.
constexpr off_t MaxPictureFileSize = off_t{256} * 1024 * 1024;

// The name as the open failure shows it: the full path, built by hand so a
// working folder that has vanished still gives the system's message (with
// the name as given) instead of a failure of its own.
std::string FullPathOf(const std::string& name) {
    std::filesystem::path path(name);
    if (path.is_relative()) {
        std::error_code error;
        const std::filesystem::path here = std::filesystem::current_path(error);
        if (error) return name;
        path = here / path;
    }
    return path.lexically_normal().string();
}

[[noreturn]] void FailToOpen(const std::string& fullPath, int error) {
    throw CannotOpenFile(fullPath, error);
}

}  // namespace

std::string PictureFile::ExtensionOf(const std::string& name) {
    const std::string file = std::filesystem::path(name).filename().string();
    const size_t dot = file.rfind('.');
    return dot == std::string::npos ? std::string() : file.substr(dot + 1);
}

// O_NONBLOCK keeps a FIFO from waiting for a writer; the check after opening
// refuses it, a device such as /dev/zero and a directory, whatever a link
// points to.
PictureFile::PictureFile(const std::string& name) : extension_(ExtensionOf(name)) {
    fd_ = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int openError = errno;
    fullPath_ = FullPathOf(name);
    if (fd_ < 0) FailToOpen(fullPath_, openError);
    struct stat info {};
    int error = 0;
    if (::fstat(fd_, &info) != 0) {
        error = errno;
    } else if (S_ISDIR(info.st_mode)) {
        error = EISDIR;
    } else if (!S_ISREG(info.st_mode)) {
        error = EINVAL;
    }
    if (error != 0) {
        Close();
        FailToOpen(fullPath_, error);
    }
    size_ = info.st_size;
    if (size_ > MaxPictureFileSize) {
        Close();
        throw EOutOfMemory("Out of memory");
    }
}

PictureFile::PictureFile(PictureFile&& other) noexcept
    : extension_(std::move(other.extension_)),
      fullPath_(std::move(other.fullPath_)),
      fd_(other.fd_),
      size_(other.size_) {
    other.fd_ = -1;
}

PictureFile::~PictureFile() {
    Close();
}

void PictureFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::vector<unsigned char> PictureFile::ReadAll() {
    struct ClosedAtEnd {
        PictureFile& file;
        ~ClosedAtEnd() { file.Close(); }
    } closed{*this};
    if (fd_ < 0) FailToOpen(fullPath_, EBADF);
    // One byte more than the size, so the end of file is met at once.
    std::vector<unsigned char> bytes(static_cast<size_t>(size_) + 1);
    size_t total = 0;
    for (;;) {
        if (total == bytes.size()) {
            if (total > static_cast<size_t>(MaxPictureFileSize))
                throw EOutOfMemory("Out of memory");
            bytes.resize(total + 65536);
        }
        const ssize_t got = ::read(fd_, bytes.data() + total, bytes.size() - total);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) FailToOpen(fullPath_, errno);
        if (got == 0) break;
        total += static_cast<size_t>(got);
    }
    bytes.resize(total);
    return bytes;
}
