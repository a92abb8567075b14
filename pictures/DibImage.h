#pragma once
// Device-independent bitmaps as metafiles carry them: a BITMAPINFO block
// (header and colour table) and the pixel rows, turned into a QImage.
#include <QImage>

#include <cstddef>

// Decodes a bitmap from its info block and its pixel rows. Returns a null
// image when the bitmap is damaged, too large or of a kind not drawn (a
// colour table of palette indices, JPEG or PNG inside a DIB).
QImage DibToImage(const unsigned char* info, size_t infoSize, const unsigned char* bits,
                  size_t bitsSize);

// Decodes a packed bitmap: the info block directly followed by the rows.
QImage PackedDibToImage(const unsigned char* dib, size_t size);
