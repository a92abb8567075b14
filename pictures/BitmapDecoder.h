#pragma once
// Windows bitmaps (.bmp, .dib). Qt's reader takes the palette, RLE, 24-bit,
// OS/2 and top-down variants; bitmaps whose pixels are packed by bit masks
// (16 and 32 bits, such as RGB565, ARGB1555, ARGB4444) are decoded here,
// because Qt widens such channels by shifting (a 1-bit alpha becomes half
// transparent, 5-bit white becomes 248).
#include <QImage>

#include <cstddef>

// Decodes a whole bitmap file held in memory. Raises EInvalidGraphic
// "Bitmap image is not valid" for data that is not a bitmap, and
// EOutOfMemory for a picture of more than 64 million pixels, whose memory
// a few header bytes must not claim.
QImage DecodeBitmap(const unsigned char* data, size_t size);
