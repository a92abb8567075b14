// Every variant of JPEG, bitmap and icon file that common tools write loads
// with its right colours. ImageMagick makes each file at test time from one
// small drawing; the few variants it cannot write (top-down rows, RLE4, the
// masks after the short header as GIMP writes them, an alpha channel of
// zeros, arithmetic coding, restart markers, plain CMYK) are made here from
// its files.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <jpeglib.h>  // after <cstdio>, which the Qt headers bring in

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "pictures/PictureLoader.h"

namespace {

// The drawing, 48 x 32: red top left, blue right half, lime bottom left.
const char* const Drawing[] = {"-size",
                               "48x32",
                               "xc:red",
                               "-fill",
                               "blue",
                               "-draw",
                               "rectangle 24,0 47,31",
                               "-fill",
                               "lime",
                               "-draw",
                               "rectangle 0,16 23,31"};

enum class Source {
    Plain,        // the drawing: three colours, so palettes take 4 bits
    Graded,       // a grey ramp across the bottom rows: palettes take 8 bits
    Transparent,  // graded, with the bottom left area fully transparent
    TwoColour,    // lime painted red: a 1-bit palette
};

enum class Rework {
    None,
    TopDown,            // rows stored top row first, with a negative height
    Rle4,               // a 4-bit palette bitmap run-length coded
    MasksAfterHeader,   // bit masks after a 40-byte header instead of inside it
    ZeroAlpha,          // a 32-bit bit-field bitmap's alpha channel all zeros
    Arithmetic,         // the same JPEG coefficients, arithmetic-coded
    Restarts,           // the same JPEG coefficients with a restart marker per row of blocks
    PlainCmyk,          // CMYK stored as such (not YCCK), Adobe-inverted
    CmykWithoutMarker,  // CMYK with no Adobe marker, so the values are plain ink
};

constexpr QRgb Red = 0xffff0000, Blue = 0xff0000ff, Lime = 0xff00ff00;

struct Variant {
    const char* name;  // the file's name: its extension picks the decoder
    Source source;
    std::vector<const char*> convert;  // ImageMagick's arguments before the output
    const char* output;                // ImageMagick's format prefix of the output
    // What most variants share: the picture as drawn, read back exactly.
    Rework rework = Rework::None;
    QSize size = QSize(48, 32);
    QRgb topLeft = Red, right = Blue, bottomLeft = Lime;
    int tolerance = 0;  // per channel: JPEG is lossy
};

std::vector<Variant> Variants() {
    const int lossy = 40;
    const QRgb clear = 0;  // the transparent area: alpha 0, no colour
    return {
        {.name = "24-bit.bmp",
         .source = Source::Graded,
         .convert = {"-type", "TrueColor"},
         .output = "BMP3:"},
        {.name = "8-bit.bmp",
         .source = Source::Graded,
         .convert = {"-type", "Palette", "-compress", "None"},
         .output = "BMP3:"},
        {.name = "rle8.bmp",
         .source = Source::Graded,
         .convert = {"-type", "Palette", "-compress", "RLE"},
         .output = "BMP3:"},
        {.name = "4-bit.bmp",
         .source = Source::Plain,
         .convert = {"-type", "Palette"},
         .output = "BMP3:"},
        {.name = "rle4.bmp",
         .source = Source::Plain,
         .convert = {"-type", "Palette"},
         .output = "BMP3:",
         .rework = Rework::Rle4},
        {.name = "1-bit.bmp",
         .source = Source::TwoColour,
         .convert = {"-type", "Palette"},
         .output = "BMP3:",
         .bottomLeft = Red},
        {.name = "top-down.bmp",
         .source = Source::Graded,
         .convert = {"-type", "TrueColor"},
         .output = "BMP3:",
         .rework = Rework::TopDown},
        {.name = "v5-24-bit.dib",
         .source = Source::Graded,
         .convert = {"-type", "TrueColor"},
         .output = "BMP:"},
        {.name = "rgb565.bmp",
         .source = Source::Graded,
         .convert = {"-type", "TrueColor", "-define", "bmp:subtype=RGB565"},
         .output = "BMP:"},
        {.name = "rgb555.bmp",
         .source = Source::Graded,
         .convert = {"-type", "TrueColor", "-define", "bmp:subtype=RGB555"},
         .output = "BMP:"},
        {.name = "rgb565-gimp.bmp",
         .source = Source::Graded,
         .convert = {"-type", "TrueColor", "-define", "bmp:subtype=RGB565"},
         .output = "BMP:",
         .rework = Rework::MasksAfterHeader},
        {.name = "argb1555.bmp",
         .source = Source::Transparent,
         .convert = {"-type", "TrueColorAlpha", "-define", "bmp:subtype=ARGB1555"},
         .output = "BMP:",
         .bottomLeft = clear},
        {.name = "argb4444.bmp",
         .source = Source::Transparent,
         .convert = {"-type", "TrueColorAlpha", "-define", "bmp:subtype=ARGB4444"},
         .output = "BMP:",
         .bottomLeft = clear},
        {.name = "argb32.bmp",
         .source = Source::Transparent,
         .convert = {"-type", "TrueColorAlpha"},
         .output = "BMP:",
         .bottomLeft = clear},
        {.name = "zero-alpha.bmp",
         .source = Source::Graded,
         .convert = {"-type", "TrueColorAlpha"},
         .output = "BMP:",
         .rework = Rework::ZeroAlpha},
        {.name = "argb32-top-down.bmp",
         .source = Source::Transparent,
         .convert = {"-type", "TrueColorAlpha"},
         .output = "BMP:",
         .rework = Rework::TopDown,
         .bottomLeft = clear},
        {.name = "os2-24-bit.bmp",
         .source = Source::Graded,
         .convert = {"-type", "TrueColor"},
         .output = "BMP2:"},
        {.name = "os2-8-bit.bmp",
         .source = Source::Graded,
         .convert = {"-type", "Palette"},
         .output = "BMP2:"},
        {.name = "os2-4-bit.bmp",
         .source = Source::Plain,
         .convert = {"-type", "Palette"},
         .output = "BMP2:"},

        {.name = "32-bit.ico",
         .source = Source::Transparent,
         .convert = {},
         .output = "ICO:",
         .bottomLeft = clear},
        {.name = "4-bit.ico",
         .source = Source::Plain,
         .convert = {"-type", "Palette"},
         .output = "ICO:"},
        {.name = "1-bit.ico",
         .source = Source::TwoColour,
         .convert = {"-type", "Palette"},
         .output = "ICO:",
         .bottomLeft = Red},
        {.name = "png-inside.ico",
         .source = Source::Graded,
         .convert = {"-resize", "256x256!"},
         .output = "ICO:",
         .size = {256, 256}},
        {.name = "largest-last.ico",
         .source = Source::Graded,
         .convert = {"-define", "icon:auto-resize=16,32,48"},
         .output = "ICO:",
         .size = {48, 48}},
        // The drawing at 4 bits first, then the transparent one at 32 bits: the deeper one shows.
        {.name = "depths-of-one-size.ico",
         .source = Source::Plain,
         .convert = {"transparent.png"},
         .output = "ICO:",
         .bottomLeft = clear},
        {.name = "png-among-sizes.ico",
         .source = Source::Graded,
         .convert = {"-define", "icon:auto-resize=48,256,16"},
         .output = "ICO:",
         .size = {256, 256}},

        {.name = "420.jpg",
         .source = Source::Plain,
         .convert = {"-sampling-factor", "2x2"},
         .output = "JPEG:",
         .tolerance = lossy},
        {.name = "444.jpg",
         .source = Source::Plain,
         .convert = {"-sampling-factor", "1x1"},
         .output = "JPEG:",
         .tolerance = lossy},
        {.name = "422.jpg",
         .source = Source::Plain,
         .convert = {"-sampling-factor", "2x1"},
         .output = "JPEG:",
         .tolerance = lossy},
        {.name = "411.jpg",
         .source = Source::Plain,
         .convert = {"-sampling-factor", "4x1"},
         .output = "JPEG:",
         .tolerance = lossy},
        {.name = "440.jpg",
         .source = Source::Plain,
         .convert = {"-sampling-factor", "1x2"},
         .output = "JPEG:",
         .tolerance = lossy},
        {.name = "grey.jpg",
         .source = Source::Plain,
         .convert = {"-colorspace", "Gray"},
         .output = "JPEG:",
         .topLeft = qRgb(54, 54, 54),
         .right = qRgb(18, 18, 18),
         .bottomLeft = qRgb(182, 182, 182),
         .tolerance = lossy},
        {.name = "progressive.jpg",
         .source = Source::Plain,
         .convert = {"-interlace", "JPEG"},
         .output = "JPEG:",
         .tolerance = lossy},
        {.name = "arithmetic.jpg",
         .source = Source::Plain,
         .convert = {},
         .output = "JPEG:",
         .rework = Rework::Arithmetic,
         .tolerance = lossy},
        {.name = "restarts.jpg",
         .source = Source::Plain,
         .convert = {},
         .output = "JPEG:",
         .rework = Rework::Restarts,
         .tolerance = lossy},
        {.name = "ycck.jpg",
         .source = Source::Plain,
         .convert = {"-colorspace", "CMYK"},
         .output = "JPEG:",
         .tolerance = lossy},
        {.name = "ycck-progressive.jpeg",
         .source = Source::Plain,
         .convert = {"-colorspace", "CMYK", "-interlace", "JPEG"},
         .output = "JPEG:",
         .tolerance = lossy},
        {.name = "cmyk.jpg",
         .source = Source::Plain,
         .convert = {"-colorspace", "CMYK"},
         .output = "JPEG:",
         .rework = Rework::PlainCmyk,
         .tolerance = lossy},
        {.name = "cmyk-no-marker.jpg",
         .source = Source::Plain,
         .convert = {"-colorspace", "CMYK"},
         .output = "JPEG:",
         .rework = Rework::CmykWithoutMarker,
         .tolerance = lossy},
    };
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

uint32_t Le32(const QByteArray& b, int at) {
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
           static_cast<uint8_t>(b[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

void PutLe32(QByteArray& b, int at, uint32_t value) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(value >> (8 * i));
}

// The parts of a bitmap file that the reworks move around.
struct Bitmap {
    int headerSize, width, height, bits, pixelsAt;
    int Stride() const { return (width * bits + 31) / 32 * 4; }
};

Bitmap Parse(const QByteArray& b) {
    return {static_cast<int>(Le32(b, 14)), static_cast<int>(Le32(b, 18)),
            static_cast<int>(Le32(b, 22)), static_cast<uint8_t>(b[28]),
            static_cast<int>(Le32(b, 10))};
}

QByteArray TopDown(QByteArray b) {
    const Bitmap bmp = Parse(b);
    const QByteArray rows = b.mid(bmp.pixelsAt, bmp.Stride() * bmp.height);
    for (int y = 0; y < bmp.height; ++y) {
        b.replace(bmp.pixelsAt + y * bmp.Stride(), bmp.Stride(),
                  rows.mid((bmp.height - 1 - y) * bmp.Stride(), bmp.Stride()));
    }
    PutLe32(b, 22, static_cast<uint32_t>(-bmp.height));
    return b;
}

// Codes each row of a 4-bit bitmap as runs of one colour (count, two
// nibbles), ends each line with 0 0 and the picture with 0 1.
QByteArray Rle4(QByteArray b) {
    const Bitmap bmp = Parse(b);
    QByteArray coded;
    for (int y = 0; y < bmp.height; ++y) {
        const char* row = b.constData() + bmp.pixelsAt + y * bmp.Stride();
        auto index = [row](int x) {
            return (static_cast<uint8_t>(row[x / 2]) >> (x % 2 ? 0 : 4)) & 15;
        };
        for (int x = 0; x < bmp.width;) {
            int run = 1;
            while (x + run < bmp.width && run < 255 && index(x + run) == index(x)) ++run;
            coded.append(static_cast<char>(run)).append(static_cast<char>(index(x) * 0x11));
            x += run;
        }
        coded.append('\0').append('\0');
    }
    coded.append('\0').append('\1');
    b.truncate(bmp.pixelsAt);
    b.append(coded);
    PutLe32(b, 14 + 16, 2);  // BI_RLE4
    PutLe32(b, 14 + 20, static_cast<uint32_t>(coded.size()));
    PutLe32(b, 2, static_cast<uint32_t>(b.size()));
    return b;
}

// A version 5 header cut to the 40 bytes of the original one, with the red,
// green and blue masks that followed it kept right after it.
QByteArray MasksAfterHeader(const QByteArray& b) {
    const Bitmap bmp = Parse(b);
    QByteArray out = b.left(14 + 40) + b.mid(14 + 40, 12) + b.mid(bmp.pixelsAt);
    PutLe32(out, 14, 40);
    PutLe32(out, 10, 14 + 40 + 12);
    PutLe32(out, 2, static_cast<uint32_t>(out.size()));
    return out;
}

// Clears the alpha mask's bits in every pixel of a 32-bit bit-field bitmap
// with a version 4 or 5 header, as writers that leave the channel unused do.
QByteArray ZeroAlpha(QByteArray b) {
    const Bitmap bmp = Parse(b);
    const uint32_t alphaMask = Le32(b, 14 + 52);
    for (int y = 0; y < bmp.height; ++y) {
        for (int x = 0; x < bmp.width; ++x) {
            const int at = bmp.pixelsAt + y * bmp.Stride() + 4 * x;
            PutLe32(b, at, Le32(b, at) & ~alphaMask);
        }
    }
    return b;
}

// A JPEG read from memory and a new one written to memory, set up and torn
// down once for the reworks below.
class JpegRecoder {
public:
    explicit JpegRecoder(const QByteArray& in) {
        src.err = jpeg_std_error(&srcErrors_);
        dst.err = jpeg_std_error(&dstErrors_);
        jpeg_create_decompress(&src);
        jpeg_create_compress(&dst);
        jpeg_mem_src(&src, reinterpret_cast<const unsigned char*>(in.constData()), in.size());
        jpeg_read_header(&src, TRUE);
        jpeg_mem_dest(&dst, &out_, &outSize_);
    }
    ~JpegRecoder() {
        jpeg_destroy_decompress(&src);
        jpeg_destroy_compress(&dst);
        free(out_);
    }
    JpegRecoder(const JpegRecoder&) = delete;
    JpegRecoder& operator=(const JpegRecoder&) = delete;

    // Ends both sides and returns the written file.
    QByteArray Finish() {
        jpeg_finish_compress(&dst);
        jpeg_finish_decompress(&src);
        return QByteArray(reinterpret_cast<const char*>(out_), static_cast<qsizetype>(outSize_));
    }

    jpeg_decompress_struct src{};
    jpeg_compress_struct dst{};

private:
    jpeg_error_mgr srcErrors_{}, dstErrors_{};
    unsigned char* out_ = nullptr;
    unsigned long outSize_ = 0;
};

// Copies the JPEG's coefficients unchanged into a new file, arithmetic-coded
// or with restart markers, as jpegtran does.
QByteArray Transcode(const QByteArray& in, Rework rework) {
    JpegRecoder jpeg(in);
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&jpeg.src);
    jpeg_copy_critical_parameters(&jpeg.src, &jpeg.dst);
    jpeg.dst.arith_code = rework == Rework::Arithmetic;
    jpeg.dst.restart_in_rows = rework == Rework::Restarts ? 1 : 0;
    jpeg_write_coefficients(&jpeg.dst, coefficients);
    return jpeg.Finish();
}

// Decodes ImageMagick's YCCK file to its (Adobe-inverted) CMYK values and
// codes them again as CMYK: with the Adobe marker as they are, or without
// it as plain ink amounts.
QByteArray AsCmyk(const QByteArray& in, bool adobeMarker) {
    JpegRecoder jpeg(in);
    jpeg_decompress_struct& src = jpeg.src;
    jpeg_compress_struct& dst = jpeg.dst;
    src.out_color_space = JCS_CMYK;
    jpeg_start_decompress(&src);
    dst.image_width = src.output_width;
    dst.image_height = src.output_height;
    dst.input_components = 4;
    dst.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&dst);
    jpeg_set_colorspace(&dst, JCS_CMYK);
    jpeg_set_quality(&dst, 95, TRUE);
    dst.write_Adobe_marker = adobeMarker;
    jpeg_start_compress(&dst, TRUE);
    std::vector<unsigned char> row(src.output_width * 4);
    while (src.output_scanline < src.output_height) {
        JSAMPROW line = row.data();
        jpeg_read_scanlines(&src, &line, 1);
        if (!adobeMarker) {
            for (unsigned char& value : row) value = static_cast<unsigned char>(255 - value);
        }
        jpeg_write_scanlines(&dst, &line, 1);
    }
    return jpeg.Finish();
}

QByteArray Reworked(const QByteArray& file, Rework rework) {
    switch (rework) {
    case Rework::None: return file;
    case Rework::TopDown: return TopDown(file);
    case Rework::Rle4: return Rle4(file);
    case Rework::MasksAfterHeader: return MasksAfterHeader(file);
    case Rework::ZeroAlpha: return ZeroAlpha(file);
    case Rework::Arithmetic:
    case Rework::Restarts: return Transcode(file, rework);
    case Rework::PlainCmyk: return AsCmyk(file, true);
    case Rework::CmykWithoutMarker: return AsCmyk(file, false);
    }
    return file;
}

bool Near(QRgb actual, QRgb expected, int tolerance) {
    if (qAlpha(expected) == 0) return qAlpha(actual) == 0;
    return qAlpha(actual) == qAlpha(expected) &&
           std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
           std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
           std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

std::string Hex(QRgb colour) {
    return QString::number(colour, 16).toStdString();
}

class PictureVariantsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Convert({Drawing, std::end(Drawing)}, "plain.png");
        Convert({"plain.png", "(", "-size", "4x48", "gradient:black-white", "-rotate", "90", ")",
                 "-geometry", "+0+28", "-composite"},
                "graded.png");
        Convert({"graded.png", "-alpha", "set", "-region", "24x12+0+16", "-alpha", "transparent"},
                "transparent.png");
        Convert({"plain.png", "-fill", "red", "-opaque", "lime"}, "two-colour.png");
    }

    // Runs ImageMagick's convert with `arguments` and then the output's path.
    void Convert(std::vector<const char*> arguments, const QString& output) {
        QStringList list;
        for (const char* argument : arguments) list << argument;
        const QString prefix = output.contains(':') ? output.section(':', 0, 0) + ':' : QString();
        list << prefix + dir.filePath(output.section(':', -1));
        QProcess convert;
        convert.setWorkingDirectory(dir.path());
        convert.start("convert", list);
        ASSERT_TRUE(convert.waitForFinished(30000)) << "convert did not end";
        ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();
    }

    const char* SourceFile(Source source) {
        switch (source) {
        case Source::Plain: return "plain.png";
        case Source::Graded: return "graded.png";
        case Source::Transparent: return "transparent.png";
        case Source::TwoColour: return "two-colour.png";
        }
        return "";
    }

    QTemporaryDir dir;
};

TEST_F(PictureVariantsTest, EveryVariantLoadsWithItsColours) {
    for (const Variant& v : Variants()) {
        SCOPED_TRACE(v.name);
        std::vector<const char*> arguments{SourceFile(v.source)};
        arguments.insert(arguments.end(), v.convert.begin(), v.convert.end());
        Convert(arguments, QString(v.output) + v.name);
        const QString path = dir.filePath(v.name);
        WriteFile(path, Reworked(ReadFile(path), v.rework));

        QImage picture;
        try {
            picture = LoadPictureFile(path.toStdString());
        } catch (const std::exception& error) {
            ADD_FAILURE() << "not loaded: " << error.what();
            continue;
        }
        if (picture.size() != v.size) {
            ADD_FAILURE() << "size " << picture.width() << " x " << picture.height();
            continue;
        }
        const int w = picture.width(), h = picture.height();
        const struct {
            const char* where;
            QPoint at;
            QRgb expected;
        } points[] = {
            {.where = "top left", .at = {w / 8, h / 5}, .expected = v.topLeft},
            {.where = "right", .at = {w * 6 / 8, h * 7 / 10}, .expected = v.right},
            {.where = "bottom left", .at = {w / 8, h * 7 / 10}, .expected = v.bottomLeft},
        };
        for (const auto& p : points) {
            const QRgb actual = picture.pixel(p.at);
            EXPECT_TRUE(Near(actual, p.expected, v.tolerance))
                << p.where << ": " << Hex(actual) << " instead of " << Hex(p.expected);
        }
    }
}

}  // namespace
