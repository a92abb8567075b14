#pragma once
// The device context a metafile draws through: mapping mode, window and
// viewport, world transform, the selected pen, brush and font, colours and
// modes, clipping, the path under construction, and the stack of saved
// states. Every drawing call takes logical coordinates and paints onto a
// transparent ARGB picture with QPainter, so the picture stays transparent
// wherever the metafile draws nothing.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QRegion>
#include <QString>
#include <QTransform>

#include <cstdint>
#include <optional>
#include <vector>

#include "pictures/MetafileCodes.h"
#include "pictures/MetafileObjects.h"

class MetafileCanvas {
public:
    // `deviceToImage` places the recording device's pixels on `picture`;
    // `pixelsPerMm` is that device's resolution, for the metric mapping modes.
    MetafileCanvas(QImage& picture, const QTransform& deviceToImage, QSizeF pixelsPerMm);

    // Mapping from logical units to the device.
    void SetMapMode(uint32_t mode);
    void SetWindowOrg(QPointF origin);
    void SetWindowExt(QSizeF extent);
    void SetViewportOrg(QPointF origin);
    void SetViewportExt(QSizeF extent);
    void OffsetWindowOrg(QPointF offset);
    void OffsetViewportOrg(QPointF offset);
    void ScaleWindowExt(double xNum, double xDenom, double yNum, double yDenom);
    void ScaleViewportExt(double xNum, double xDenom, double yNum, double yDenom);
    void SetWorldTransform(const QTransform& world);
    void ModifyWorldTransform(const QTransform& change, uint32_t mode);

    // Attributes.
    void Select(const MetafileObject& object);
    void SetTextColor(QColor color) { state_.textColor = color; }
    void SetBkColor(QColor color) { state_.bkColor = color; }
    void SetBkMode(uint32_t mode) { state_.bkMode = mode; }
    void SetTextAlign(uint32_t align) { state_.textAlign = align; }
    void SetPolyFillMode(uint32_t mode) { state_.polyFillMode = mode; }
    void SetArcDirection(uint32_t direction) { state_.arcDirection = direction; }
    void SetMiterLimit(double limit) { state_.miterLimit = limit; }
    void Save();
    void Restore(int32_t which);

    // Clipping; regions come in logical units unless said otherwise.
    void IntersectClipRect(const QRectF& rect);
    void ExcludeClipRect(const QRectF& rect);
    void OffsetClip(QPointF offset);
    void SelectClip(const QPainterPath& area, uint32_t mode, bool inDeviceUnits);
    void SelectClipPath(uint32_t mode);

    // Paths.
    void BeginPath();
    void EndPath();
    void AbortPath();
    void CloseFigure();
    void FillPath();
    void StrokePath();
    void StrokeAndFillPath();

    // Lines and shapes.
    void MoveTo(QPointF point);
    void LineTo(QPointF point);
    void Polyline(const QPolygonF& points);
    void PolylineTo(const QPolygonF& points);
    void PolyBezier(const QPolygonF& points);
    void PolyBezierTo(const QPolygonF& points);
    void Polygon(const QPolygonF& points);
    void PolyPolygon(const std::vector<QPolygonF>& polygons);
    void PolyPolyline(const std::vector<QPolygonF>& polylines);
    void Rectangle(const QRectF& box);
    void RoundRect(const QRectF& box, QSizeF corner);
    void Ellipse(const QRectF& box);
    void Arc(const QRectF& box, QPointF start, QPointF end);
    void ArcTo(const QRectF& box, QPointF start, QPointF end);
    void Chord(const QRectF& box, QPointF start, QPointF end);
    void Pie(const QRectF& box, QPointF start, QPointF end);
    void AngleArc(QPointF centre, double radius, double startAngle, double sweepAngle);
    void SetPixel(QPointF point, QColor color);
    void FillRegion(const QPainterPath& area, const MetafileBrush& brush);
    void PaintRegion(const QPainterPath& area);

    // Text at `reference`, placed by the text alignment. `box` is the
    // rectangle of the opaque and clipped options; `dx` the advances in
    // logical units, one per character, or empty.
    void Text(QPointF reference, const QString& text, uint32_t options,
              const std::optional<QRectF>& box, const std::vector<double>& dx);

    // A bitmap stretched to `dest`, from `source` in its pixels, with the
    // raster operation `rop`.
    void Bitmap(const QRectF& dest, const QImage& image, const QRectF& source, uint32_t rop);
    // A rectangle filled by the raster operation alone (the brush, black or white).
    void PatBlt(const QRectF& dest, uint32_t rop);

private:
    // One saved state of the device context.
    struct State {
        uint32_t mapMode = MetafileCode::MapText;
        QPointF windowOrg, viewportOrg;
        QSizeF windowExt{1, 1}, viewportExt{1, 1};
        QTransform world;
        MetafilePen pen;
        MetafileBrush brush;
        MetafileFont font;
        QColor textColor = Qt::black;
        QColor bkColor = Qt::white;
        uint32_t bkMode = MetafileCode::BkOpaque;
        uint32_t textAlign = MetafileCode::AlignLeftTop;
        uint32_t polyFillMode = MetafileCode::FillAlternate;
        uint32_t arcDirection = MetafileCode::ArcCounterClockwise;
        double miterLimit = 10;
        QPointF position;  // the current position
        bool clipped = false;
        // Picture pixels; valid when clipped. A region of whole pixels, as
        // the system's own clipping is: its operations stay cheap however
        // many records cut holes in it, where paths grow with each one.
        QRegion clip;
    };

    QTransform FullTransform() const;
    QTransform PageTransform() const;
    double DeviceScale() const;
    QPen CurrentPen() const;
    QBrush BrushFor(const MetafileBrush& brush) const;
    void ApplyClip();
    void ApplyFillMode(QPainterPath& path) const;
    void Draw(const QPainterPath& path, bool fill, bool stroke);
    void Continue(const QPainterPath& piece);
    void DrawFinishedPath(bool fill, bool stroke);
    void AddToPath(const QPainterPath& shape, bool connect);
    QPainterPath ArcPath(const QRectF& box, QPointF start, QPointF end, bool connect,
                         QPointF* arcEnd) const;
    QFont DeviceFont(double pixelsPerUnit) const;
    void DrawTextLine(const QString& text, const std::vector<double>& advances, double width,
                      QPointF origin, double angle, const QFont& font);

    QImage& picture_;
    QPainter painter_;
    QTransform deviceToImage_;
    QSizeF pixelsPerMm_;
    State state_;
    std::vector<State> saved_;
    std::optional<QPainterPath> building_;  // image pixels, between BeginPath and EndPath
    QPainterPath path_;                     // image pixels, the last finished path
    bool figureOpen_ = false;  // the path's last figure continues at the current position
};
