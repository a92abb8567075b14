// Photos with an Exif orientation load upright: each of the eight
// orientations, in both byte orders, gives the same upright picture at its
// upright size. A damaged Exif segment is ignored: the picture loads as it
// is stored. The JPEG files are written here with libjpeg, the Exif
// segments byte by byte.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <jpeglib.h>  // after <cstdio>, which the Qt headers bring in

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "pictures/PictureLoader.h"

namespace {

constexpr QRgb Red = 0xffff0000, Blue = 0xff0000ff, Lime = 0xff00ff00, Yellow = 0xffffff00;

// The colours of a picture's four quarters.
struct Quarters {
    QRgb topLeft, topRight, bottomLeft, bottomRight;
};

// How every photo of the table must show: 48 x 32, four coloured quarters.
const QSize Upright(48, 32);
const Quarters UprightQuarters{Red, Blue, Lime, Yellow};

QImage Painted(QSize size, const Quarters& q) {
    QImage image(size, QImage::Format_RGB32);
    const int w = size.width() / 2, h = size.height() / 2;
    QPainter painter(&image);
    painter.fillRect(0, 0, w, h, QColor(q.topLeft));
    painter.fillRect(w, 0, w, h, QColor(q.topRight));
    painter.fillRect(0, h, w, h, QColor(q.bottomLeft));
    painter.fillRect(w, h, w, h, QColor(q.bottomRight));
    return image;
}

// A JPEG of the picture with the given APP1 segments after its JFIF header.
QByteArray Jpeg(const QImage& picture, const std::vector<QByteArray>& app1Segments) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = static_cast<JDIMENSION>(picture.width());
    cinfo.image_height = static_cast<JDIMENSION>(picture.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    for (const QByteArray& segment : app1Segments) {
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1,
                          reinterpret_cast<const JOCTET*>(segment.constData()),
                          static_cast<unsigned>(segment.size()));
    }
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray file(reinterpret_cast<const char*>(out), static_cast<qsizetype>(outSize));
    free(out);
    return file;
}

// One entry of an image directory with a 16-bit value.
struct Entry {
    uint16_t tag, type;
    uint32_t count;
    uint16_t value;
};

constexpr uint16_t OrientationTag = 0x0112, Short = 3, Ascii = 2;

// An APP1 segment's data: "Exif\0\0", a TIFF header in the byte order asked
// for, and one image directory holding the entries.
QByteArray Exif(bool bigEndian, const std::vector<Entry>& entries) {
    QByteArray data("Exif\0\0", 6);
    auto put = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            const int shift = 8 * (bigEndian ? bytes - 1 - i : i);
            data.append(static_cast<char>((value >> shift) & 0xff));
        }
    };
    data.append(bigEndian ? "MM" : "II");
    put(42, 2);
    put(8, 4);  // the directory follows the header
    put(static_cast<uint32_t>(entries.size()), 2);
    for (const Entry& e : entries) {
        put(e.tag, 2);
        put(e.type, 2);
        put(e.count, 4);
        put(e.value, 2);  // a short value sits in the first two bytes of the field
        put(0, 2);
    }
    put(0, 4);  // no further directory
    return data;
}

QByteArray Orientation(bool bigEndian, uint16_t value) {
    return Exif(bigEndian, {{OrientationTag, Short, 1, value}});
}

// The colours of the upright picture as the camera stores it for each
// orientation, with its stored size: orientations 5 to 8 are stored on
// their side.
struct Stored {
    int orientation;
    QSize size;
    Quarters quarters;
};

const Stored StoredPhotos[] = {
    {.orientation = 1, .size = {48, 32}, .quarters = {Red, Blue, Lime, Yellow}},
    {.orientation = 2, .size = {48, 32}, .quarters = {Blue, Red, Yellow, Lime}},
    {.orientation = 3, .size = {48, 32}, .quarters = {Yellow, Lime, Blue, Red}},
    {.orientation = 4, .size = {48, 32}, .quarters = {Lime, Yellow, Red, Blue}},
    {.orientation = 5, .size = {32, 48}, .quarters = {Red, Lime, Blue, Yellow}},
    {.orientation = 6, .size = {32, 48}, .quarters = {Blue, Yellow, Red, Lime}},
    {.orientation = 7, .size = {32, 48}, .quarters = {Yellow, Blue, Lime, Red}},
    {.orientation = 8, .size = {32, 48}, .quarters = {Lime, Red, Yellow, Blue}},
};

std::string Hex(QRgb colour) {
    return QString::number(colour, 16).toStdString();
}

// Loads the file as a .jpg and checks its size and the middle of each
// quarter against the upright picture (JPEG is lossy: within 40 a channel).
void ExpectUpright(const QByteArray& file) {
    QImage picture;
    try {
        picture = DecodePicture("jpg", reinterpret_cast<const unsigned char*>(file.constData()),
                                static_cast<size_t>(file.size()));
    } catch (const std::exception& error) {
        FAIL() << "not loaded: " << error.what();
    }
    ASSERT_EQ(picture.size(), Upright);
    EXPECT_EQ(picture.format(), QImage::Format_RGB16);
    const int w = Upright.width(), h = Upright.height();
    const struct {
        const char* where;
        QPoint at;
        QRgb expected;
    } points[] = {
        {.where = "top left", .at = {w / 4, h / 4}, .expected = UprightQuarters.topLeft},
        {.where = "top right", .at = {w * 3 / 4, h / 4}, .expected = UprightQuarters.topRight},
        {.where = "bottom left", .at = {w / 4, h * 3 / 4}, .expected = UprightQuarters.bottomLeft},
        {.where = "bottom right",
         .at = {w * 3 / 4, h * 3 / 4},
         .expected = UprightQuarters.bottomRight},
    };
    for (const auto& p : points) {
        const QRgb actual = picture.pixel(p.at);
        EXPECT_TRUE(std::abs(qRed(actual) - qRed(p.expected)) <= 40 &&
                    std::abs(qGreen(actual) - qGreen(p.expected)) <= 40 &&
                    std::abs(qBlue(actual) - qBlue(p.expected)) <= 40)
            << p.where << ": " << Hex(actual) << " instead of " << Hex(p.expected);
    }
}

TEST(ExifOrientationTest, EachOrientationLoadsUprightAtItsUprightSize) {
    for (const bool bigEndian : {false, true}) {
        for (const Stored& photo : StoredPhotos) {
            SCOPED_TRACE((bigEndian ? "MM, orientation " : "II, orientation ") +
                         std::to_string(photo.orientation));
            ExpectUpright(Jpeg(Painted(photo.size, photo.quarters),
                               {Orientation(bigEndian, static_cast<uint16_t>(photo.orientation))}));
        }
    }
}

// Where cameras put the tag: among other entries, in an Exif segment after
// an XMP segment, in a segment of the largest size a JPEG allows.
TEST(ExifOrientationTest, TheTagIsFoundWhereCamerasPutIt) {
    const Stored& sideways = StoredPhotos[5];  // orientation 6
    QByteArray largest = Orientation(false, 6);
    largest.append(QByteArray(65533 - largest.size(), '\0'));
    const struct {
        const char* name;
        std::vector<QByteArray> segments;
    } cases[] = {
        {.name = "after the make and model",
         .segments = {Exif(
             true, {{0x010f, Ascii, 4, 0}, {0x0110, Ascii, 4, 0}, {OrientationTag, Short, 1, 6}})}},
        {.name = "after an XMP segment",
         .segments = {QByteArray("http://ns.adobe.com/xap/1.0/\0<x/>", 33), Orientation(false, 6)}},
        {.name = "in a segment of 65535 bytes", .segments = {largest}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectUpright(Jpeg(Painted(sideways.size, sideways.quarters), c.segments));
    }
}

// A damaged segment is no orientation: the photo loads as it is stored,
// which here is upright. Each case spoils a good segment asking for a
// quarter turn (orientation 6), or cuts it short. In the segment: the
// signature at 0, the byte order at 6, the magic number at 8, the
// directory's offset at 10, its entry count at 14, the orientation entry at
// 16 (its type at 18, count at 20, value at 24).
TEST(ExifOrientationTest, ADamagedSegmentIsIgnored) {
    const struct {
        const char* name;
        std::vector<std::pair<int, QByteArray>> patches;
        int cutTo;
    } cases[] = {
        {.name = "no Exif signature", .patches = {{0, "Exig"}}, .cutTo = 0},
        {.name = "unknown byte order", .patches = {{6, "IM"}}, .cutTo = 0},
        {.name = "no TIFF magic number", .patches = {{8, QByteArray("\x2b\x00", 2)}}, .cutTo = 0},
        {.name = "directory past the end",
         .patches = {{10, QByteArray("\xf0\xff\xff\x7f", 4)}},
         .cutTo = 0},
        {.name = "directory offset wrapping around",
         .patches = {{10, QByteArray("\xfe\xff\xff\xff", 4)}},
         .cutTo = 0},
        {.name = "more entries than the segment holds, none of them the orientation",
         .patches = {{14, QByteArray("\xff\xff", 2)}, {16, QByteArray("\x13\x01", 2)}},
         .cutTo = 0},
        {.name = "cut inside the orientation entry", .patches = {}, .cutTo = 6 + 8 + 2 + 9},
        {.name = "cut inside the header", .patches = {}, .cutTo = 6 + 5},
        {.name = "orientation 0", .patches = {{24, QByteArray("\x00\x00", 2)}}, .cutTo = 0},
        {.name = "orientation 9", .patches = {{24, QByteArray("\x09\x00", 2)}}, .cutTo = 0},
        {.name = "orientation 65535", .patches = {{24, QByteArray("\xff\xff", 2)}}, .cutTo = 0},
        {.name = "orientation of the wrong type",
         .patches = {{18, QByteArray("\x04\x00", 2)}},
         .cutTo = 0},
        {.name = "two orientation values", .patches = {{20, QByteArray("\x02", 1)}}, .cutTo = 0},
    };
    const Stored& upright = StoredPhotos[0];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray segment = Orientation(false, 6);
        for (const auto& [at, bytes] : c.patches) segment.replace(at, bytes.size(), bytes);
        if (c.cutTo > 0) segment.truncate(c.cutTo);
        ExpectUpright(Jpeg(Painted(upright.size, upright.quarters), {segment}));
    }
}

}  // namespace
