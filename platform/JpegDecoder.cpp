#include "platform/JpegDecoder.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include <string>

#include "platform/Exceptions.h"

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

// Reads the header and starts decompression into RGB565. Only plain C data
// lives in this frame, so the jump back from libjpeg skips nothing.
Start StartDecode(jpeg_decompress_struct& cinfo, ErrorManager& errors,
                 const unsigned char* data, size_t size) {
    if (setjmp(errors.escape)) {
        return Start::Failed;
    }
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB565;
    cinfo.dither_mode = JDITHER_NONE;
    if (static_cast<unsigned long long>(cinfo.image_width) * cinfo.image_height > MaxPixels) {
        return Start::TooLarge;
    }
    jpeg_start_decompress(&cinfo);
    return Start::Started;
}

// Decodes every scanline into the rows of `rows`, one row per line.
bool ReadLines(jpeg_decompress_struct& cinfo, ErrorManager& errors, unsigned char* first,
               size_t stride) {
    if (setjmp(errors.escape)) {
        return false;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = first + cinfo.output_scanline * stride;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    return true;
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
    QImage picture(static_cast<int>(jpeg.cinfo.output_width),
                   static_cast<int>(jpeg.cinfo.output_height), QImage::Format_RGB16);
    if (picture.isNull()) {
        throw EOutOfMemory("Out of memory");
    }
    if (!ReadLines(jpeg.cinfo, jpeg.errors, picture.bits(),
                   static_cast<size_t>(picture.bytesPerLine()))) {
        jpeg.Fail();
    }
    return picture;
}
