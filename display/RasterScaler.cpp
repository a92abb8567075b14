#include "display/RasterScaler.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The opaque 32-bit colour of an RGB565 value, each channel widened by
// repeating its top bits (as Qt converts).
uint32_t Widen(uint16_t v) {
    const uint32_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
    return 0xff000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// Widens `count` pixels, eight at a time where the processor has SSE2.
void WidenRow(const uint16_t* in, uint32_t* out, size_t count) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i sixBits = _mm_set1_epi16(0x3f);
    const __m128i fiveBits = _mm_set1_epi16(0x1f);
    const __m128i alpha = _mm_set1_epi16(static_cast<short>(0xff00));
    for (; i + 8 <= count; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i r = _mm_srli_epi16(v, 11);
        const __m128i g = _mm_and_si128(_mm_srli_epi16(v, 5), sixBits);
        const __m128i b = _mm_and_si128(v, fiveBits);
        const __m128i r8 = _mm_or_si128(_mm_slli_epi16(r, 3), _mm_srli_epi16(r, 2));
        const __m128i g8 = _mm_or_si128(_mm_slli_epi16(g, 2), _mm_srli_epi16(g, 4));
        const __m128i b8 = _mm_or_si128(_mm_slli_epi16(b, 3), _mm_srli_epi16(b, 2));
        // Each pixel's low half is green and blue, its high half alpha and red.
        const __m128i low = _mm_or_si128(_mm_slli_epi16(g8, 8), b8);
        const __m128i high = _mm_or_si128(alpha, r8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi16(low, high));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), _mm_unpackhi_epi16(low, high));
    }
#endif
    for (; i < count; ++i) out[i] = Widen(in[i]);
}

// Writes each of `colours` twice in a row, the first one once only where
// the written columns begin with its second copy (`phase` 1): an integer
// factor of 2, which the default mode on the commonest screens is.
void DoubleRow(const uint32_t* colours, uint32_t* out, size_t count, size_t phase) {
    size_t i = 0;
    if (phase == 1 && count > 0) {
        out[i++] = colours[0];
    }
#if defined(__SSE2__)
    for (; i + 8 <= count; i += 8) {
        const __m128i four =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(colours + (i + phase) / 2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi32(four, four));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), _mm_unpackhi_epi32(four, four));
    }
#endif
    for (; i < count; ++i) out[i] = colours[(i + phase) / 2];
}

// The source index a target index shows, nearest neighbour.
int SourceIndex(int offset, int sourceSize, int targetSize) {
    return static_cast<int>(static_cast<int64_t>(offset) * sourceSize / targetSize);
}

}  // namespace

bool RasterScaler::Supports(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

void RasterScaler::MapColumns(int sourceWidth, const QRect& target, const QRect& clip) {
    columns_.resize(static_cast<size_t>(clip.width()));
    firstColumn_ = SourceIndex(clip.left() - target.left(), sourceWidth, target.width());
    for (int x = clip.left(); x <= clip.right(); ++x) {
        columns_[static_cast<size_t>(x - clip.left())] =
            SourceIndex(x - target.left(), sourceWidth, target.width()) - firstColumn_;
    }
    widened_.resize(static_cast<size_t>(columns_.back() + 1));
    doublingPhase_ = -1;
    for (const size_t phase : {0, 1}) {
        bool doubled = true;
        for (size_t i = 0; i < columns_.size() && doubled; ++i) {
            doubled = columns_[i] == static_cast<int>((i + phase) / 2);
        }
        if (doubled) {
            doublingPhase_ = static_cast<int>(phase);
            break;
        }
    }
}

// The row's source pixels are widened once, then each written column copies
// the colour of its source column: no branch, whatever the factor, and four
// columns a store where the factor is 2.
void RasterScaler::ScaleRow(const uint16_t* in, uint32_t* out) {
    WidenRow(in + firstColumn_, widened_.data(), widened_.size());
    const uint32_t* colours = widened_.data();
    if (doublingPhase_ >= 0) {
        DoubleRow(colours, out, columns_.size(), static_cast<size_t>(doublingPhase_));
        return;
    }
    const int* columns = columns_.data();
    const size_t count = columns_.size();
    size_t i = 0;
#if defined(__SSE2__)
    // Four columns a store: the stores into the large picture cost more
    // than the loads from the small row.
    for (; i + 4 <= count; i += 4) {
        const __m128i four = _mm_set_epi32(static_cast<int>(colours[columns[i + 3]]),
                                           static_cast<int>(colours[columns[i + 2]]),
                                           static_cast<int>(colours[columns[i + 1]]),
                                           static_cast<int>(colours[columns[i]]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), four);
    }
#endif
    for (; i < count; ++i) {
        out[i] = colours[columns[i]];
    }
}

void RasterScaler::Scale(const QImage& source, QImage& destination, const QRect& target,
                         const QRect& clip) {
    const QRect area = clip & target & destination.rect();
    if (area.isEmpty() || source.isNull() || source.format() != QImage::Format_RGB16 ||
        !Supports(destination.format())) {
        return;
    }
    MapColumns(source.width(), target, area);
    const size_t rowBytes = static_cast<size_t>(area.width()) * sizeof(uint32_t);
    int lastRow = -1;
    const uint32_t* lastOut = nullptr;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* out = reinterpret_cast<uint32_t*>(destination.scanLine(y)) + area.left();
        const int row = SourceIndex(y - target.top(), source.height(), target.height());
        if (row == lastRow) {
            std::memcpy(out, lastOut, rowBytes);
            continue;
        }
        ScaleRow(reinterpret_cast<const uint16_t*>(source.constScanLine(row)), out);
        lastRow = row;
        lastOut = out;
    }
}
