#pragma once
// The values metafile records hold, as Qt values, for both players. Enhanced
// metafiles keep their points and rectangles in 32-bit or 16-bit
// coordinates, Windows metafiles in 16-bit ones; each conversion is written
// once, over the coordinate type.
#include <uemf.h>

#include <QColor>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

#include <cstdint>
#include <cstring>
#include <vector>

// A point of any coordinate size.
template <typename P>
QPointF PointOf(const P& point) {
    return QPointF(point.x, point.y);
}

// A rectangle given by its edges, of any coordinate size.
template <typename R>
QRectF BoxOf(const R& rect) {
    return QRectF(QPointF(rect.left, rect.top), QPointF(rect.right, rect.bottom));
}

inline QColor ColourOf(const U_COLORREF& colour) {
    return QColor(colour.Red, colour.Green, colour.Blue);
}

// Item `index` of an array of T that starts at `at`, which need not be aligned.
template <typename T>
T ItemAt(const char* at, uint64_t index) {
    T item;
    std::memcpy(&item, at + sizeof(T) * index, sizeof(T));
    return item;
}

// `count` points of type P stored one after another from `at`.
template <typename P>
QPolygonF ReadPoints(const char* at, uint32_t count) {
    QPolygonF polygon;
    polygon.reserve(count);
    for (uint32_t i = 0; i < count; ++i) polygon.append(PointOf(ItemAt<P>(at, i)));
    return polygon;
}

// Splits the `total` points of type P at `points` into `figures` figures,
// whose lengths stand at `counts` as numbers of type Count; false when the
// lengths ask for more points than there are.
template <typename P, typename Count>
bool ReadFigures(const char* counts, uint32_t figures, const char* points, uint64_t total,
                 std::vector<QPolygonF>& out) {
    uint64_t used = 0;
    for (uint32_t i = 0; i < figures; ++i) {
        const Count count = ItemAt<Count>(counts, i);
        if (used + count > total) return false;
        out.push_back(ReadPoints<P>(points + sizeof(P) * used, count));
        used += count;
    }
    return true;
}
