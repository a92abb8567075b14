#pragma once
// Pictures of random RGB565 pixels, of the sizes the saver shows, for the
// benchmarks that draw frames.
#include <QImage>

#include <cstdint>

inline QImage Noise(int width, int height, unsigned seed) {
    QImage image(width, height, QImage::Format_RGB16);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = static_cast<uint16_t>(seed = seed * 1103515245 + 12345);
    }
    return image;
}
