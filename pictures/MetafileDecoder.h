#pragma once
// Windows metafile pictures (.wmf, placeable or plain, and .emf): parsed
// record by record with libUEMF and drawn by our own player onto a
// transparent ARGB picture, so the background shows through wherever the
// metafile draws nothing.
#include <QImage>

#include <cstddef>

// Pictures of more pixels than this (about 8000 x 8000) are refused.
constexpr unsigned long long MetafileMaxPixels = 64ull * 1024 * 1024;

// Decodes a whole metafile held in memory; the format comes from the data
// itself. The picture's size: an EMF's frame in its reference device's
// pixels; a placeable WMF's bounding box at 96 pixels per inch; a plain
// WMF's window extent. Raises EInvalidGraphic "Metafile is not valid" for
// damaged data and EOutOfMemory for a picture of more than `maxPixels`.
QImage DecodeMetafile(const unsigned char* data, size_t size,
                      unsigned long long maxPixels = MetafileMaxPixels);
