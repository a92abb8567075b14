#include "ui/UiFonts.h"

namespace {

QFont PixelFont(const char* family, int pixelSize) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    // A missing family must fall back to a font of the same kind rather
    // than to whatever the desktop's default is.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

}  // namespace

QFont DialogFont() {
    return PixelFont("Liberation Sans", 10);
}

QFont SerifFont(int pixelSize, bool italic) {
    QFont font = PixelFont("Liberation Serif", pixelSize);
    font.setStyleHint(QFont::Serif);
    font.setItalic(italic);
    return font;
}
