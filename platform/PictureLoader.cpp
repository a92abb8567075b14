#include "platform/PictureLoader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/AsciiCase.h"
#include "platform/BitmapDecoder.h"
#include "platform/Exceptions.h"
#include "platform/IconDecoder.h"
#include "platform/JpegDecoder.h"
#include "platform/MetafileDecoder.h"

namespace {

enum class Kind { Jpeg, Bitmap, Icon, Metafile, Unknown };

// The extension is the text after the last dot of the file's own name.
std::string ExtensionOf(const std::string& name) {
    const std::string file = std::filesystem::path(name).filename().string();
    const size_t dot = file.rfind('.');
    return dot == std::string::npos ? std::string() : file.substr(dot + 1);
}

const std::vector<PictureFormat> kBuiltInFormats = {
    {"jpg", "JPEG Image File"}, {"jpeg", "JPEG Image File"}, {"bmp", "Bitmaps"},
    {"dib", "Bitmaps"},         {"ico", "Icons"},            {"emf", "Enhanced Metafiles"},
    {"wmf", "Metafiles"},
};

// Extensions registered while the program runs, all loading as JPEG.
std::vector<PictureFormat>& RegisteredFormats() {
    static std::vector<PictureFormat> formats;
    return formats;
}

bool IsRegistered(const std::string& lower) {
    for (const PictureFormat& format : RegisteredFormats()) {
        if (AsciiLowerCase(format.Extension) == lower) return true;
    }
    return false;
}

Kind KindOf(const std::string& extension) {
    const std::string lower = AsciiLowerCase(extension);
    if (lower == "jpg" || lower == "jpeg") return Kind::Jpeg;
    if (lower == "bmp" || lower == "dib") return Kind::Bitmap;  // a .dib is a BMP file
    if (lower == "ico") return Kind::Icon;
    if (lower == "wmf" || lower == "emf") return Kind::Metafile;
    if (IsRegistered(lower)) return Kind::Jpeg;
    return Kind::Unknown;
}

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

[[noreturn]] void FailToOpen(const std::string& name, int error) {
    throw EFOpenError("Cannot open file \"" + FullPathOf(name) + "\". " + std::strerror(error));
}

// Opens the file for reading if it is a regular file. O_NONBLOCK keeps a
// FIFO from waiting for a writer; the check after opening refuses it, a
// device such as /dev/zero and a directory, whatever a link points to.
int OpenRegularFile(const std::string& name, off_t& size) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) FailToOpen(name, errno);
    struct stat info {};
    int error = 0;
    if (::fstat(fd, &info) != 0) {
        error = errno;
    } else if (S_ISDIR(info.st_mode)) {
        error = EISDIR;
    } else if (!S_ISREG(info.st_mode)) {
        error = EINVAL;
    }
    if (error != 0) {
        ::close(fd);
        FailToOpen(name, error);
    }
    size = info.st_size;
    return fd;
}

// Closes the file however the read ends.
struct ClosedAtEnd {
    int fd;
    ~ClosedAtEnd() { ::close(fd); }
};

// Reads the whole file and closes it before returning, so the caller may
// delete it as soon as the load is over. A file too large to be a picture,
// or one that grows beyond that while it is read, is "Out of memory".
std::vector<unsigned char> ReadWholeFile(const std::string& name) {
    off_t size = 0;
    const ClosedAtEnd file{OpenRegularFile(name, size)};
    if (size > MaxPictureFileSize) throw EOutOfMemory("Out of memory");
    // One byte more than the size, so the end of file is met at once.
    std::vector<unsigned char> bytes(static_cast<size_t>(size) + 1);
    size_t total = 0;
    for (;;) {
        if (total == bytes.size()) {
            if (total > static_cast<size_t>(MaxPictureFileSize)) throw EOutOfMemory("Out of memory");
            bytes.resize(total + 65536);
        }
        const ssize_t got = ::read(file.fd, bytes.data() + total, bytes.size() - total);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) FailToOpen(name, errno);
        if (got == 0) break;
        total += static_cast<size_t>(got);
    }
    bytes.resize(total);
    return bytes;
}

}  // namespace

QImage ConvertForBuffer(const QImage& picture) {
    const QImage::Format target = picture.hasAlphaChannel()
                                      ? QImage::Format_ARGB32_Premultiplied
                                      : QImage::Format_RGB16;
    if (picture.format() == target) return picture;
    QImage converted = picture.convertToFormat(target);
    if (converted.isNull() && !picture.isNull()) throw EOutOfMemory("Out of memory");
    return converted;
}

QImage DecodePicture(const std::string& extension, const unsigned char* data, size_t size) {
    switch (KindOf(extension)) {
    case Kind::Jpeg: return DecodeJpeg(data, size);
    case Kind::Bitmap:
        return ConvertForBuffer(DecodeBitmap(data, size));
    case Kind::Icon:
        return ConvertForBuffer(DecodeIcon(data, size));
    case Kind::Metafile: return ConvertForBuffer(DecodeMetafile(data, size));
    case Kind::Unknown: break;
    }
    throw EInvalidGraphic("Unknown picture file extension (." + extension + ")");
}

QImage LoadPictureFile(const std::string& name) {
    const std::string extension = ExtensionOf(name);
    // An unknown extension is refused before the file is touched.
    if (KindOf(extension) == Kind::Unknown) {
        throw EInvalidGraphic("Unknown picture file extension (." + extension + ")");
    }
    const std::vector<unsigned char> bytes = ReadWholeFile(name);
    return DecodePicture(extension, bytes.data(), bytes.size());
}

std::vector<PictureFormat> PictureFormats() {
    std::vector<PictureFormat> formats = kBuiltInFormats;
    formats.insert(formats.end(), RegisteredFormats().begin(), RegisteredFormats().end());
    return formats;
}

void RegisterJpegFormat(const std::string& extension, const std::string& description) {
    if (KindOf(extension) != Kind::Unknown) return;
    RegisteredFormats().push_back({AsciiLowerCase(extension), description});
}
