#include "platform/PictureLoader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/AsciiCase.h"
#include "platform/Exceptions.h"
#include "platform/JpegDecoder.h"

namespace {

enum class Kind { Jpeg, Bitmap, Icon, Metafile, Unknown };

// The extension is the text after the last dot of the file's own name.
std::string ExtensionOf(const std::string& name) {
    const std::string file = std::filesystem::path(name).filename().string();
    const size_t dot = file.rfind('.');
    return dot == std::string::npos ? std::string() : file.substr(dot + 1);
}

Kind KindOf(const std::string& extension) {
    const std::string lower = AsciiLowerCase(extension);
    if (lower == "jpg" || lower == "jpeg") return Kind::Jpeg;
    if (lower == "bmp" || lower == "dib") return Kind::Bitmap;  // a .dib is a BMP file
    if (lower == "ico") return Kind::Icon;
    if (lower == "wmf" || lower == "emf") return Kind::Metafile;
    return Kind::Unknown;
}

[[noreturn]] void FailToOpen(const std::string& name, int error) {
    const std::string full = std::filesystem::absolute(name).lexically_normal().string();
    throw EFOpenError("Cannot open file \"" + full + "\". " + std::strerror(error));
}

// Reads the whole file and closes it before returning, so the caller may
// delete it as soon as the load is over.
std::vector<unsigned char> ReadWholeFile(const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) FailToOpen(name, errno);
    std::vector<unsigned char> bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        bytes.reserve(static_cast<size_t>(info.st_size));
    }
    unsigned char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int error = errno;  // for instance a directory: EISDIR
            ::close(fd);
            FailToOpen(name, error);
        }
        if (got == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    ::close(fd);
    return bytes;
}

// Bitmaps and icons go through Qt's own readers, which are fuzzed upstream.
QImage ReadWithQt(const char* format, const unsigned char* data, size_t size,
                  const char* invalidMessage) {
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                               static_cast<qsizetype>(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device, format);
    reader.setAutoTransform(false);
    QImage picture = reader.read();
    if (picture.isNull()) throw EInvalidGraphic(invalidMessage);
    return picture;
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
        return ConvertForBuffer(ReadWithQt("bmp", data, size, "Bitmap image is not valid"));
    case Kind::Icon:
        return ConvertForBuffer(ReadWithQt("ico", data, size, "Icon image is not valid"));
    case Kind::Metafile:
        throw EInvalidGraphic("Metafile pictures (." + extension + ") are not supported yet");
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
