#pragma once
// Qt's own picture readers (bitmaps, icons) run on bytes held in memory.
#include <QImage>

#include <cstddef>

// Reads image number `index` of the file's contents with Qt's reader for
// `format`. Raises EInvalidGraphic with `invalidMessage` when Qt cannot.
QImage ReadWithQt(const char* format, const unsigned char* data, size_t size,
                  const char* invalidMessage, int index = 0);
