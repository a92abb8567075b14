#pragma once
// JPEG pictures through libjpeg-turbo, decoded from memory straight into the
// 16-bit pixel format of the saver's off-screen buffer: every colour space
// libjpeg reads (greyscale, YCbCr, RGB, CMYK and YCCK), baseline,
// progressive or arithmetic-coded, with any chroma subsampling. A photo
// with an Exif orientation is turned upright as it loads.
#include <QImage>

#include <cstddef>

// Decodes a whole JPEG file held in memory into a Format_RGB16 picture,
// turned as its Exif orientation says (the picture's size is then the
// turned size); a damaged Exif segment is ignored.
// Raises EJPEG "JPEG error #<code>" with libjpeg's message code when the
// data cannot be decoded, and EOutOfMemory for a picture too large to hold.
QImage DecodeJpeg(const unsigned char* data, size_t size);
