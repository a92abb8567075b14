#include "pictures/JpegDecoder.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pictures/ExifOrientation.h"
#include "system/Exceptions.h"

namespace {

// Larger pictures than this (about 8000 x 8000) are refused before any
// pixel memory is taken: a few header bytes must not claim gigabytes.
constexpr unsigned long long MaxPixels = 64ull * 1024 * 1024;

// libjpeg's error manager with a way back out. libjpeg's default error exit
// ends the process; ours jumps back to the decode phase that started the
// work, which then raises the error in C++ once no C frame is in between.
struct ErrorManager {
    jpeg_error_mgr base;
    jmp_buf escape;
};

void ErrorExit(j_common_ptr cinfo) {
    longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->escape, 1);
}

// Warnings (such as a file cut short inside the picture data) are not
// errors: libjpeg fills the rest and the picture loads.
void OutputMessage(j_common_ptr) {}

enum class Start { Failed, TooLarge, Started };

// libjpeg turns YCCK into CMYK but has no conversion from CMYK to RGB, so
// four-channel pictures come out as CMYK and are converted here.
bool IsFourChannel(const jpeg_decompress_struct& cinfo) {
    return cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
}

// Reads the header and starts decompression into RGB565 (CMYK for
// four-channel pictures). Only plain C data lives in this frame, so the
// jump back from libjpeg skips nothing.
Start StartDecode(jpeg_decompress_struct& cinfo, ErrorManager& errors, const unsigned char* data,
                  size_t size) {
    if (setjmp(errors.escape)) {
        return Start::Failed;
    }
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    // APP1 segments are kept whole (their length field allows no more) for
    // the Exif orientation; libjpeg skips every other kind it does not use.
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xffff);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = IsFourChannel(cinfo) ? JCS_CMYK : JCS_RGB565;
    cinfo.dither_mode = JDITHER_NONE;
    if (static_cast<unsigned long long>(cinfo.image_width) * cinfo.image_height > MaxPixels) {
        return Start::TooLarge;
    }
    jpeg_start_decompress(&cinfo);
    return Start::Started;
}

// Converts one CMYK scanline to RGB565. Adobe's applications write the
// channels inverted (0 is full ink) and mark such files with their APP14
// marker; without the marker the channels are plain ink amounts.
void CmykToRgb565(const unsigned char* cmyk, uint16_t* out, unsigned width, bool inverted) {
    for (unsigned x = 0; x < width; ++x, cmyk += 4) {
        const unsigned c = inverted ? cmyk[0] : 255u - cmyk[0];
        const unsigned m = inverted ? cmyk[1] : 255u - cmyk[1];
        const unsigned y = inverted ? cmyk[2] : 255u - cmyk[2];
        const unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
        // Each of c, m, y, k is now the light let through, 255 for none taken.
        const unsigned r = (c * k + 127) / 255, g = (m * k + 127) / 255, b = (y * k + 127) / 255;
        out[x] = static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
    }
}

// Decodes every scanline into the rows of the picture, one row per line,
// through `cmykRow` for four-channel pictures. `cmykRow` is allocated by the
// caller: no C++ object may live in a frame that libjpeg jumps out of.
bool ReadLines(jpeg_decompress_struct& cinfo, ErrorManager& errors, unsigned char* first,
               size_t stride, unsigned char* cmykRow) {
    if (setjmp(errors.escape)) {
        return false;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        unsigned char* line = first + cinfo.output_scanline * stride;
        JSAMPROW row = cmykRow != nullptr ? cmykRow : line;
        jpeg_read_scanlines(&cinfo, &row, 1);
        if (cmykRow != nullptr) {
            CmykToRgb565(cmykRow, reinterpret_cast<uint16_t*>(line), cinfo.output_width,
                         cinfo.saw_Adobe_marker);
        }
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

// The orientation of the first Exif segment among the saved APP1 segments
// (XMP data also comes as APP1), 1 when there is none.
int Orientation(const jpeg_decompress_struct& cinfo) {
    for (jpeg_saved_marker_ptr marker = cinfo.marker_list; marker; marker = marker->next) {
        if (marker->marker == JPEG_APP0 + 1 && IsExifSegment(marker->data, marker->data_length)) {
            return ExifOrientation(marker->data, marker->data_length);
        }
    }
    return 1;
}

// Owns the decompressor for the length of one decode.
struct Decompressor {
    jpeg_decompress_struct cinfo{};
    ErrorManager errors{};

    Decompressor() {
        cinfo.err = jpeg_std_error(&errors.base);
        errors.base.error_exit = ErrorExit;
        errors.base.output_message = OutputMessage;
        jpeg_create_decompress(&cinfo);
    }
    ~Decompressor() { jpeg_destroy_decompress(&cinfo); }

    [[noreturn]] void Fail() const {
        // libjpeg's own allocations (a progressive picture holds all of its
        // coefficients) fail as the system's "Out of memory".
        if (errors.base.msg_code == JERR_OUT_OF_MEMORY) throw EOutOfMemory("Out of memory");
        throw EJPEG("JPEG error #" + std::to_string(errors.base.msg_code));
    }
};

}  // namespace

QImage DecodeJpeg(const unsigned char* data, size_t size) {
    Decompressor jpeg;
    const Start start = StartDecode(jpeg.cinfo, jpeg.errors, data, size);
    if (start == Start::Failed) {
        jpeg.Fail();
    }
    if (start == Start::TooLarge) {
        throw EOutOfMemory("Out of memory");
    }
    // Read now: the saved segments go with the rest of the picture's memory
    // when the decompression finishes.
    const int orientation = Orientation(jpeg.cinfo);
    QImage picture(static_cast<int>(jpeg.cinfo.output_width),
                   static_cast<int>(jpeg.cinfo.output_height), QImage::Format_RGB16);
    if (picture.isNull()) {
        throw EOutOfMemory("Out of memory");
    }
    std::vector<unsigned char> cmykRow;
    if (jpeg.cinfo.out_color_space == JCS_CMYK) {
        cmykRow.resize(static_cast<size_t>(jpeg.cinfo.output_width) * 4);
    }
    if (!ReadLines(jpeg.cinfo, jpeg.errors, picture.bits(),
                   static_cast<size_t>(picture.bytesPerLine()),
                   cmykRow.empty() ? nullptr : cmykRow.data())) {
        jpeg.Fail();
    }
    // A photo is shown as its camera meant it to be seen: turned upright,
    // with the turned width and height.
    return TurnUpright(picture, orientation);
}
