/*
 * Turns a file name or a block of bytes into a picture, choosing the decoder by the extension and
 * not by the contents. Opening and decoding are separate steps: OpenPictureFile returns an open
 * file, and DecodePictureFile reads it once and passes the bytes to DecodePicture. Bitmaps, icons
 * and metafiles then go through ConvertForBuffer, while a JPEG is returned as its decoder made it.
 * The registered extensions are one shared list without a lock, so registration has to finish
 * before other threads decode.
 */
#include "pictures/PictureLoader.h"

#include <vector>

#include "pictures/BitmapDecoder.h"
#include "pictures/IconDecoder.h"
#include "pictures/JpegDecoder.h"
#include "pictures/MetafileDecoder.h"
#include "system/AsciiCase.h"
#include "system/Exceptions.h"

namespace {

enum class Kind { Jpeg, Bitmap, Icon, Metafile, Unknown };

const std::vector<PictureFormat> kBuiltInFormats = {
    {"jpg", "JPEG Image File"}, {"jpeg", "JPEG Image File"},
    {"bmp", "Bitmaps"},         {"dib", "Bitmaps"},
    {"ico", "Icons"},           {"emf", "Enhanced Metafiles"},
    {"wmf", "Metafiles"},
};

// Extensions registered while the program runs, all loading as JPEG.
std::vector<PictureFormat>& RegisteredFormats() {
    // Local to the function, so the list exists from its first use, even when a static initialiser
    // elsewhere registers an extension.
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
    // Asked last, so a registered extension cannot take over a built-in decoder.
    if (IsRegistered(lower)) return Kind::Jpeg;
    return Kind::Unknown;
}

}  // namespace

QImage ConvertForBuffer(const QImage& picture) {
    const QImage::Format target = picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                            : QImage::Format_RGB16;
    if (picture.format() == target) return picture;
    QImage converted = picture.convertToFormat(target);
    // A null result from a picture that was not null means the conversion could not get its
    // memory; a null picture is passed through as it is.
    if (converted.isNull() && !picture.isNull()) throw EOutOfMemory("Out of memory");
    return converted;
}

QImage DecodePicture(const std::string& extension, const unsigned char* data, size_t size) {
    switch (KindOf(extension)) {
    case Kind::Jpeg: return DecodeJpeg(data, size);
    case Kind::Bitmap: return ConvertForBuffer(DecodeBitmap(data, size));
    case Kind::Icon: return ConvertForBuffer(DecodeIcon(data, size));
    case Kind::Metafile: return ConvertForBuffer(DecodeMetafile(data, size));
    case Kind::Unknown: break;
    }
    throw EInvalidGraphic("Unknown picture file extension (." + extension + ")");
}

PictureFile OpenPictureFile(const std::string& name) {
    // An unknown extension is refused before the file is touched.
    const std::string extension = PictureFile::ExtensionOf(name);
    if (KindOf(extension) == Kind::Unknown) {
        throw EInvalidGraphic("Unknown picture file extension (." + extension + ")");
    }
    return PictureFile(name);
}

QImage DecodePictureFile(PictureFile& file) {
    const std::vector<unsigned char> bytes = file.ReadAll();
    return DecodePicture(file.Extension(), bytes.data(), bytes.size());
}

QImage LoadPictureFile(const std::string& name) {
    PictureFile file = OpenPictureFile(name);
    return DecodePictureFile(file);
}

std::vector<PictureFormat> PictureFormats() {
    std::vector<PictureFormat> formats = kBuiltInFormats;
    formats.insert(formats.end(), RegisteredFormats().begin(), RegisteredFormats().end());
    return formats;
}

void RegisterJpegFormat(const std::string& extension, const std::string& description) {
    // Registered names count as known too, so registering one twice adds no second entry.
    if (KindOf(extension) != Kind::Unknown) return;
    RegisteredFormats().push_back({AsciiLowerCase(extension), description});
}
