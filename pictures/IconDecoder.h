#pragma once
// Windows icons (.ico), with bitmap or PNG images inside, through Qt's
// reader. Of an icon with several images the saver shows the largest, and
// of equal sizes the one with the most colours: a picture is drawn at its
// own size, so the largest shows the most.
#include <QImage>

#include <cstddef>

// Decodes the chosen image of an icon file held in memory. Raises
// EInvalidGraphic "Icon image is not valid" for data that is not an icon.
QImage DecodeIcon(const unsigned char* data, size_t size);
