#pragma once
// The processor's present of the saver's buffer: converts the 16-bit
// (RGB565) buffer to 32-bit pixels and scales it, nearest neighbour, in one
// pass straight into a 32-bit picture (the window's backing store). A source
// row is converted once however many screen rows show it; the others are
// copies of the first. The conversion and the writes go eight and four
// pixels at a time where the processor has SSE2.
#include <QImage>
#include <QRect>

#include <cstdint>
#include <vector>

class RasterScaler {
public:
    // Whether Scale can write into a picture of this format.
    static bool Supports(QImage::Format format);

    // Writes `source` (RGB16) scaled to `target` into `destination`, but
    // only the pixels inside `clip` (both in the destination's pixels).
    void Scale(const QImage& source, QImage& destination, const QRect& target, const QRect& clip);

private:
    void MapColumns(int sourceWidth, const QRect& target, const QRect& clip);
    void ScaleRow(const uint16_t* in, uint32_t* out);

    // The first source column the written columns show, and for each
    // written column the source column it shows, counted from that one.
    int firstColumn_ = 0;
    std::vector<int> columns_;
    // Where every source column shows twice: 0 when the written columns
    // begin with a first copy, 1 when with a second; -1 for other factors.
    int doublingPhase_ = -1;
    // The 32-bit colours of one source row's columns in use.
    std::vector<uint32_t> widened_;
};
