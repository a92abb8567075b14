/*
 * Turns drawing calls in logical units into QPainter work on one picture. Lines and shapes become
 * painter paths and meet in Draw, which paints them at once or, between BeginPath and EndPath,
 * adds them to the path under construction. Recorded paths and the clip region are held in picture
 * pixels, so a later change of mapping does not move them; a finished path is mapped back when it
 * is drawn or made a clip. Save and Restore copy the whole attribute state. The drawing code sets
 * the painter's transform for itself, while the clip stays in the painter and must be handed over
 * by ApplyClip whenever it changes.
 */
#include "pictures/MetafileCanvas.h"

#include <QFontMetricsF>
#include <QLineF>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "pictures/MetafileCodes.h"

using namespace MetafileCode;

namespace {

// A metafile may nest saved states this deep; deeper saves are ignored so
// a file of nothing but saves cannot take all memory.
constexpr size_t MaxSavedStates = 1024;
// Text is never drawn larger than this many pixels, however a metafile scales it.
constexpr double MaxTextPixels = 2048;
// A font of height 0 asks for the default size, in pixels whatever the mapping.
constexpr double DefaultTextPixels = 13;
// Pens narrower than this many picture pixels are drawn one pixel wide.
constexpr double ThinPenPixels = 1.5;
// A transform with a larger factor or offset is taken for a broken one.
constexpr double MaxTransformValue = 1e9;

constexpr double Pi = 3.14159265358979323846;

// NaN and infinity fail the first test, so the size limit only has to deal with ordinary numbers.
bool Finite(const QTransform& t) {
    for (double v : {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()}) {
        if (!std::isfinite(v) || std::fabs(v) > MaxTransformValue) return false;
    }
    return true;
}

// The pixels of `picture` that `area` (in picture pixels) covers. Cut to the
// picture first: a region is made scan line by scan line, and a metafile's
// coordinates may lie far outside.
QRegion PixelRegion(const QPainterPath& area, const QRect& picture) {
    QPainterPath frame;
    // The frame is one pixel larger than the picture on each side, so edges made by the cut fall
    // outside it and the final intersection removes them.
    frame.addRect(QRectF(picture).adjusted(-1, -1, 1, 1));
    QPainterPath inside = area;
    // Intersecting paths is costly, so a shape that already lies within the frame is used as it
    // is.
    if (!frame.boundingRect().contains(area.boundingRect())) inside = area.intersected(frame);
    QRegion region;
    for (const QPolygonF& polygon : inside.toFillPolygons()) {
        // toFillPolygons keeps overlapping subpaths together in one polygon, so holes survive
        // although the polygons are simply united here.
        region += QRegion(polygon.toPolygon(), inside.fillRule());
    }
    return region & picture;
}

QPainterPath RectPath(const QRectF& box) {
    QPainterPath path;
    path.addRect(box.normalized());
    return path;
}

Qt::BrushStyle HatchStyle(uint32_t hatch) {
    switch (hatch) {
    case HatchHorizontal: return Qt::HorPattern;
    case HatchVertical: return Qt::VerPattern;
    case HatchForwardDiagonal: return Qt::FDiagPattern;
    case HatchBackDiagonal: return Qt::BDiagPattern;
    case HatchCross: return Qt::CrossPattern;
    case HatchDiagonalCross: return Qt::DiagCrossPattern;
    default: return Qt::SolidPattern;
    }
}

// Adds a curve for each three points from `first` on: two control points
// and the curve's end.
void AddCurves(QPainterPath& path, const QPolygonF& points, qsizetype first) {
    // Points left over at the end are dropped. With first = 1 and 6 points, one curve uses points
    // 1 to 3; the next would need point 6, so points 4 and 5 are ignored.
    for (qsizetype i = first; i + 2 < points.size(); i += 3) {
        path.cubicTo(points[i], points[i + 1], points[i + 2]);
    }
}

}  // namespace

// The painter stays open on the caller's picture for as long as the canvas lives, so the picture
// must outlive the canvas.
MetafileCanvas::MetafileCanvas(QImage& picture, const QTransform& deviceToImage, QSizeF pixelsPerMm)
    : picture_(picture),
      painter_(&picture),
      deviceToImage_(deviceToImage),
      pixelsPerMm_(pixelsPerMm) {
    // Shapes are drawn without antialiasing, as the system that records
    // metafiles draws them: edges stay crisp and drawing stays fast.
    painter_.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
}

// ---- mapping -------------------------------------------------------------

QTransform MetafileCanvas::PageTransform() const {
    const State& s = state_;
    double sx = 1, sy = 1;
    // The metric and English modes have a fixed unit size in millimetres and a y axis that points
    // up, hence the negative sy. At 4 pixels per mm, 100 units of MapLoMetric are 100 * 0.1 * 4 =
    // 40 pixels.
    switch (s.mapMode) {
    case MapLoMetric: sx = pixelsPerMm_.width() * 0.1, sy = -pixelsPerMm_.height() * 0.1; break;
    case MapHiMetric: sx = pixelsPerMm_.width() * 0.01, sy = -pixelsPerMm_.height() * 0.01; break;
    case MapLoEnglish:
        sx = pixelsPerMm_.width() * 0.254, sy = -pixelsPerMm_.height() * 0.254;
        break;
    case MapHiEnglish:
        sx = pixelsPerMm_.width() * 0.0254, sy = -pixelsPerMm_.height() * 0.0254;
        break;
    case MapTwips:
        sx = pixelsPerMm_.width() * 25.4 / 1440, sy = -pixelsPerMm_.height() * 25.4 / 1440;
        break;
    case MapIsotropic:
    case MapAnisotropic:
        if (s.windowExt.width() != 0) sx = s.viewportExt.width() / s.windowExt.width();
        if (s.windowExt.height() != 0) sy = s.viewportExt.height() / s.windowExt.height();
        // The isotropic mode uses the smaller scale for both axes but keeps each sign, so
        // mirroring survives. A window of 100 by 100 on a viewport of 200 by -50 gives 2 and -0.5,
        // which become 0.5 and -0.5.
        if (s.mapMode == MapIsotropic) {
            const double scale = std::min(std::fabs(sx), std::fabs(sy));
            sx = std::copysign(scale, sx);
            sy = std::copysign(scale, sy);
        }
        break;
    default: break;
    }
    // The offsets make the window origin land on the viewport origin. With window x 10, viewport x
    // 5 and scale 2, the offset is 5 - 20 = -15, and logical 10 maps to 20 - 15 = 5.
    return QTransform(sx, 0, 0, sy, s.viewportOrg.x() - s.windowOrg.x() * sx,
                      s.viewportOrg.y() - s.windowOrg.y() * sy);
}

QTransform MetafileCanvas::FullTransform() const {
    // Qt applies the leftmost factor first: world, then page, then the placing of the device on
    // the picture. Changing the order would scale the wrong offsets.
    return state_.world * PageTransform() * deviceToImage_;
}

// How many picture pixels one logical unit covers, on average.
double MetafileCanvas::DeviceScale() const {
    // The root of the determinant is the geometric mean of the two scales, so 2 across and 8 down
    // give 4. Rotation and mirroring do not affect it.
    return std::sqrt(std::fabs(FullTransform().determinant()));
}

void MetafileCanvas::SetMapMode(uint32_t mode) {
    if (mode >= MapText && mode <= MapAnisotropic) state_.mapMode = mode;
}
void MetafileCanvas::SetWindowOrg(QPointF origin) {
    state_.windowOrg = origin;
}
void MetafileCanvas::SetViewportOrg(QPointF origin) {
    state_.viewportOrg = origin;
}
void MetafileCanvas::OffsetWindowOrg(QPointF offset) {
    state_.windowOrg += offset;
}
void MetafileCanvas::OffsetViewportOrg(QPointF offset) {
    state_.viewportOrg += offset;
}

// Extents are fixed in the metric modes and in the text mode.
void MetafileCanvas::SetWindowExt(QSizeF extent) {
    // One zero side rejects the whole extent, which keeps PageTransform from dividing by zero or
    // collapsing an axis. An extent set in a fixed mode is stored, but has no effect until an
    // isotropic or anisotropic mode is chosen.
    if (extent.width() != 0 && extent.height() != 0) state_.windowExt = extent;
}
void MetafileCanvas::SetViewportExt(QSizeF extent) {
    if (extent.width() != 0 && extent.height() != 0) state_.viewportExt = extent;
}

void MetafileCanvas::ScaleWindowExt(double xNum, double xDenom, double yNum, double yDenom) {
    // A zero denominator would divide by zero and a zero numerator would leave a zero extent, so
    // either one leaves both sides unchanged.
    if (xNum == 0 || xDenom == 0 || yNum == 0 || yDenom == 0) return;
    state_.windowExt = QSizeF(state_.windowExt.width() * xNum / xDenom,
                              state_.windowExt.height() * yNum / yDenom);
}
void MetafileCanvas::ScaleViewportExt(double xNum, double xDenom, double yNum, double yDenom) {
    if (xNum == 0 || xDenom == 0 || yNum == 0 || yDenom == 0) return;
    state_.viewportExt = QSizeF(state_.viewportExt.width() * xNum / xDenom,
                                state_.viewportExt.height() * yNum / yDenom);
}

// A transform that is not finite or not invertible is ignored, as the
// system that records metafiles refuses it.
void MetafileCanvas::SetWorldTransform(const QTransform& world) {
    if (Finite(world) && world.isInvertible()) state_.world = world;
}

void MetafileCanvas::ModifyWorldTransform(const QTransform& change, uint32_t mode) {
    switch (mode) {
    case WorldIdentity: state_.world = QTransform(); break;
    // Left multiplication applies the change to points before the present world transform, right
    // multiplication after it. The products go through SetWorldTransform, so an unusable result
    // leaves the old transform in force.
    case WorldLeftMultiply: SetWorldTransform(change * state_.world); break;
    case WorldRightMultiply: SetWorldTransform(state_.world * change); break;
    case WorldSet: SetWorldTransform(change); break;
    default: break;
    }
}

// ---- attributes ----------------------------------------------------------

void MetafileCanvas::Select(const MetafileObject& object) {
    // At most one of these matches, since the object holds a single kind; an object of another
    // kind changes nothing. The attributes are copied into the state, so Save and Restore carry
    // them along.
    if (const auto* pen = std::get_if<MetafilePen>(&object)) state_.pen = *pen;
    if (const auto* brush = std::get_if<MetafileBrush>(&object)) state_.brush = *brush;
    if (const auto* font = std::get_if<MetafileFont>(&object)) state_.font = *font;
}

void MetafileCanvas::Save() {
    // The copy includes the clip and the current position, but not the paths, which live outside
    // the state and are untouched by Restore.
    if (saved_.size() < MaxSavedStates) saved_.push_back(state_);
}

// A negative number counts back from the latest save, a positive one is
// the save's place from the first; anything else is ignored.
void MetafileCanvas::Restore(int32_t which) {
    // With three saves, -1 gives keep = 2, the latest, and 1 gives keep = 0, the first. The wider
    // type is needed because the lowest 32-bit number cannot be negated in 32 bits.
    const long long count = static_cast<long long>(saved_.size());
    long long keep = -1;
    if (which < 0 && -static_cast<long long>(which) <= count) keep = count + which;
    if (which > 0 && which <= count) keep = which - 1;
    if (keep < 0) return;
    state_ = saved_[static_cast<size_t>(keep)];
    // The restored state leaves the stack together with all saves made after it, so it must be
    // copied out first.
    saved_.resize(static_cast<size_t>(keep));
    // The painter holds its own copy of the clip, which still belongs to the state just replaced.
    ApplyClip();
}

QPen MetafileCanvas::CurrentPen() const {
    const MetafilePen& source = state_.pen;
    if ((source.style & PenLineMask) == PenNull) return Qt::NoPen;
    QPen pen(source.color);
    // Thin pens are one picture pixel wide at any scale.
    if (source.width <= 0 || source.width * DeviceScale() < ThinPenPixels) {
        // A cosmetic pen ignores the painter's transform. A pen 2 units wide at scale 0.5 covers 1
        // pixel, below the limit, and is drawn this way; a wider pen keeps its logical width and
        // is scaled by the painter.
        pen.setCosmetic(true);
        pen.setWidthF(1);
    } else {
        pen.setWidthF(source.width);
    }
    static const Qt::PenStyle dashes[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                          Qt::DashDotDotLine};
    const uint32_t style = source.style & PenLineMask;
    // The line style is the index into the table, so the order of the table must follow the values
    // of the codes. A style past its end is drawn solid.
    pen.setStyle(style < std::size(dashes) ? dashes[style] : Qt::SolidLine);
    const uint32_t cap = source.style & PenCapMask;
    pen.setCapStyle(cap == PenCapSquare ? Qt::SquareCap
                    : cap == PenCapFlat ? Qt::FlatCap
                                        : Qt::RoundCap);
    const uint32_t join = source.style & PenJoinMask;
    pen.setJoinStyle(join == PenJoinBevel   ? Qt::BevelJoin
                     : join == PenJoinMiter ? Qt::MiterJoin
                                            : Qt::RoundJoin);
    pen.setMiterLimit(state_.miterLimit);
    return pen;
}

// Hatches and patterns keep their size in picture pixels whatever the
// mapping, as on a screen.
QBrush MetafileCanvas::BrushFor(const MetafileBrush& source) const {
    QBrush brush;
    if (source.style == BrushSolid) return QBrush(source.color);
    if (source.style == BrushHatched) {
        brush = QBrush(source.color, HatchStyle(source.hatch));
    } else if (!source.pattern.isNull()) {
        brush = QBrush(source.pattern);
    } else {
        return Qt::NoBrush;
    }
    // The painter will apply the full transform to the brush too, so the brush carries the inverse
    // and the two cancel out: at scale 4 it gets 0.25. This holds only while the painter is set to
    // FullTransform, as the callers do.
    bool invertible = false;
    const QTransform back = FullTransform().inverted(&invertible);
    if (invertible) brush.setTransform(back);
    return brush;
}

// ---- clipping ------------------------------------------------------------

void MetafileCanvas::ApplyClip() {
    // setClipRegion reads its region through the current transform, and the stored clip is already
    // in picture pixels, so the transform must be identity here. It stays so afterwards.
    painter_.setTransform(QTransform());
    if (state_.clipped) {
        painter_.setClipRegion(state_.clip);
    } else {
        painter_.setClipping(false);
    }
}

void MetafileCanvas::IntersectClipRect(const QRectF& rect) {
    // The rectangle travels as a path, so under a rotated world transform the clip is the turned
    // rectangle and not its bounding box.
    SelectClip(RectPath(rect), RegionAnd, false);
}

void MetafileCanvas::ExcludeClipRect(const QRectF& rect) {
    SelectClip(RectPath(rect), RegionDiff, false);
}

void MetafileCanvas::OffsetClip(QPointF offset) {
    if (!state_.clipped) return;
    const QTransform full = FullTransform();
    // Subtracting the mapped origin leaves only scale and rotation. At scale 2 with an offset of
    // 100, a shift of 5 maps to 110 - 100 = 10 pixels.
    const QPointF shift = full.map(offset) - full.map(QPointF(0, 0));
    if (!std::isfinite(shift.x()) || !std::isfinite(shift.y())) return;
    const QRect picture = picture_.rect();
    // A shift beyond the picture moves every pixel out of it.
    const int dx = static_cast<int>(std::clamp(std::round(shift.x()), -2.0 * picture.width(),
                                               2.0 * picture.width()));
    const int dy = static_cast<int>(std::clamp(std::round(shift.y()), -2.0 * picture.height(),
                                               2.0 * picture.height()));
    // Cutting to the picture again keeps the rule that a stored clip never reaches outside it.
    state_.clip = state_.clip.translated(dx, dy) & picture;
    ApplyClip();
}

void MetafileCanvas::SelectClip(const QPainterPath& area, uint32_t mode, bool inDeviceUnits) {
    const QRect picture = picture_.rect();
    const QRegion mapped = PixelRegion((inDeviceUnits ? deviceToImage_ : FullTransform()).map(area),
                                       picture);
    // No clip counts as the whole picture, so excluding a rectangle from an unclipped canvas
    // leaves everything but that hole.
    const QRegion current = state_.clipped ? state_.clip : QRegion(picture);
    switch (mode) {
    case RegionAnd: state_.clip = current & mapped; break;
    case RegionOr: state_.clip = current | mapped; break;
    case RegionXor: state_.clip = current ^ mapped; break;
    case RegionDiff: state_.clip = current - mapped; break;
    case RegionCopy:
        // Copying an empty area removes the clip altogether. The test looks at the area as given:
        // one that merely lies outside the picture is not empty and becomes an empty clip region.
        if (area.isEmpty()) {
            state_.clipped = false;
            ApplyClip();
            return;
        }
        state_.clip = mapped;
        break;
    default: return;
    }
    state_.clipped = true;
    ApplyClip();
}

void MetafileCanvas::SelectClipPath(uint32_t mode) {
    bool invertible = false;
    const QTransform back = deviceToImage_.inverted(&invertible);
    // The path is in picture pixels while SelectClip expects device units, so it is mapped back
    // here and forward again there. An empty path is kept away from SelectClip, where the copy
    // mode would take it as a request to remove the clip.
    if (invertible && !path_.isEmpty()) SelectClip(back.map(path_), mode, true);
    path_ = QPainterPath();
}

// ---- paths ---------------------------------------------------------------

void MetafileCanvas::BeginPath() {
    // Setting building_ is what turns the drawing calls into recording. An unfinished path is
    // dropped, while the last finished one stays until EndPath replaces it.
    building_ = QPainterPath();
    figureOpen_ = false;
}

void MetafileCanvas::EndPath() {
    // Without a path under construction the last finished path is kept.
    if (!building_) return;
    path_ = *building_;
    building_.reset();
}

void MetafileCanvas::AbortPath() {
    building_.reset();
    path_ = QPainterPath();
}

void MetafileCanvas::CloseFigure() {
    if (building_) building_->closeSubpath();
    figureOpen_ = false;
}

// Adds a shape in logical units to the path under construction. A
// connected piece continues the open figure from the current position.
void MetafileCanvas::AddToPath(const QPainterPath& shape, bool connect) {
    // Points are mapped as they are added, so each piece keeps the mapping that was in force when
    // it was drawn. The caller must have checked that a path is under construction.
    const QPainterPath mapped = FullTransform().map(shape);
    // connectPath runs the piece on in the same subpath, which closing and line joins depend on;
    // addPath would start a new one. A shape added without connecting ends the open figure, so the
    // next connected piece starts afresh.
    if (connect && figureOpen_) {
        building_->connectPath(mapped);
    } else {
        building_->addPath(mapped);
    }
    figureOpen_ = connect;
}

void MetafileCanvas::FillPath() {
    DrawFinishedPath(true, false);
}
void MetafileCanvas::StrokePath() {
    DrawFinishedPath(false, true);
}
void MetafileCanvas::StrokeAndFillPath() {
    DrawFinishedPath(true, true);
}

// Draws the finished path with the current pen and brush, and forgets it.
void MetafileCanvas::DrawFinishedPath(bool fill, bool stroke) {
    bool invertible = false;
    // Draw applies the full transform again, which cancels this inverse and puts the path back on
    // its pixels. The detour lets pen widths follow the mapping in force now.
    const QTransform back = FullTransform().inverted(&invertible);
    // While another path is being built, Draw would record this one into it, so nothing is drawn;
    // the finished path is forgotten all the same.
    if (invertible && !building_) Draw(back.map(path_), fill, stroke);
    path_ = QPainterPath();
}

// ---- drawing -------------------------------------------------------------

void MetafileCanvas::ApplyFillMode(QPainterPath& path) const {
    path.setFillRule(state_.polyFillMode == FillWinding ? Qt::WindingFill : Qt::OddEvenFill);
}

// Fills with the brush and outlines with the pen a shape in logical units,
// or adds it to the path under construction.
void MetafileCanvas::Draw(const QPainterPath& shape, bool fill, bool stroke) {
    // Fill and stroke are ignored while recording, because the call that later draws the finished
    // path decides them.
    if (building_) {
        AddToPath(shape, false);
        return;
    }
    QPainterPath path = shape;
    ApplyFillMode(path);
    painter_.setTransform(FullTransform());
    // A hatch paints only its lines, so in opaque mode the background colour goes down first;
    // painted later it would cover them.
    if (fill && state_.brush.style == BrushHatched && state_.bkMode == BkOpaque) {
        painter_.fillPath(path, state_.bkColor);
    }
    painter_.setPen(stroke ? CurrentPen() : QPen(Qt::NoPen));
    painter_.setBrush(fill ? BrushFor(state_.brush) : QBrush(Qt::NoBrush));
    painter_.drawPath(path);
}

// Strokes a piece that starts at the current position, or continues the
// path's open figure with it.
void MetafileCanvas::Continue(const QPainterPath& piece) {
    if (building_) {
        AddToPath(piece, true);
    } else {
        Draw(piece, false, true);
    }
}

void MetafileCanvas::MoveTo(QPointF point) {
    state_.position = point;
    // The next connected piece then starts a new subpath at this point instead of being joined to
    // the old figure.
    figureOpen_ = false;
}

void MetafileCanvas::LineTo(QPointF point) {
    // The line takes its start from the old position, so it must be built before the position
    // moves on.
    QPainterPath line(state_.position);
    line.lineTo(point);
    state_.position = point;
    Continue(line);
}

void MetafileCanvas::Polyline(const QPolygonF& points) {
    if (points.size() >= 2) PolyPolyline({points});
}

void MetafileCanvas::PolylineTo(const QPolygonF& points) {
    // Besides drawing nothing, an empty list has no last point for the position to move to.
    if (points.isEmpty()) return;
    QPainterPath line(state_.position);
    for (const QPointF& point : points) line.lineTo(point);
    state_.position = points.back();
    Continue(line);
}

// Bezier points come as a start point and then three per curve.
void MetafileCanvas::PolyBezier(const QPolygonF& points) {
    if (points.size() < 4) return;
    QPainterPath curve(points[0]);
    AddCurves(curve, points, 1);
    Draw(curve, false, true);
}

void MetafileCanvas::PolyBezierTo(const QPolygonF& points) {
    if (points.size() < 3) return;
    QPainterPath curve(state_.position);
    AddCurves(curve, points, 0);
    // The position follows the last complete curve, not the last point given: with 5 points one
    // curve is drawn and the position becomes the third point.
    state_.position = curve.currentPosition();
    Continue(curve);
}

void MetafileCanvas::Polygon(const QPolygonF& points) {
    if (points.size() >= 2) PolyPolygon({points});
}

void MetafileCanvas::PolyPolygon(const std::vector<QPolygonF>& polygons) {
    // All polygons share one path, so the fill mode decides where they overlap. Drawn one by one,
    // an inner polygon could not leave a hole in an outer one.
    QPainterPath shape;
    for (const QPolygonF& polygon : polygons) {
        if (polygon.size() < 2) continue;
        shape.addPolygon(polygon);
        shape.closeSubpath();
    }
    Draw(shape, true, true);
}

void MetafileCanvas::PolyPolyline(const std::vector<QPolygonF>& polylines) {
    QPainterPath lines;
    for (const QPolygonF& polyline : polylines) {
        // Polylines stay separate subpaths and are not closed; they are only stroked, and the
        // current position stays where it was.
        if (polyline.size() >= 2) lines.addPolygon(polyline);
    }
    Draw(lines, false, true);
}

void MetafileCanvas::Rectangle(const QRectF& box) {
    Draw(RectPath(box), true, true);
}

void MetafileCanvas::RoundRect(const QRectF& box, QSizeF corner) {
    QPainterPath shape;
    // The corner is the full width and height of its ellipse while Qt takes radii, so a corner of
    // 20 by 10 gives radii of 10 and 5.
    shape.addRoundedRect(box.normalized(), std::fabs(corner.width()) / 2,
                         std::fabs(corner.height()) / 2);
    Draw(shape, true, true);
}

void MetafileCanvas::Ellipse(const QRectF& box) {
    QPainterPath shape;
    shape.addEllipse(box.normalized());
    Draw(shape, true, true);
}

// The elliptic arc of `box` from the ray towards `start` to the ray towards
// `end`, in the current arc direction. With `connect` a line leads from the
// current position to the arc's start.
QPainterPath MetafileCanvas::ArcPath(const QRectF& box, QPointF start, QPointF end, bool connect,
                                     QPointF* arcEnd) const {
    const QRectF r = box.normalized();
    QPainterPath path;
    if (connect) path.moveTo(state_.position);
    // A box without area gives an empty path and leaves arcEnd untouched; ArcTo and Pie rely on
    // this.
    if (r.width() <= 0 || r.height() <= 0) return path;
    const QPointF c = r.center();
    const double rx = r.width() / 2, ry = r.height() / 2;
    // Qt measures angles counterclockwise on the ellipse stretched to a circle, so y is negated
    // and the offsets are weighted by the radii. With radii 100 and 50, the point 100 right and 50
    // up gives atan2(5000, 5000) = 45 degrees, not the 26.6 seen on the page.
    const auto angleOf = [&](QPointF p) {
        return std::atan2(-(p.y() - c.y()) * rx, (p.x() - c.x()) * ry) * 180 / Pi;
    };
    const double from = angleOf(start);
    double sweep = angleOf(end) - from;
    // The sweep gets the sign of the arc direction. From 90 to 0 degrees it is -90 clockwise, and
    // -90 + 360 = 270 counterclockwise. Equal angles give a full ellipse, not an empty arc.
    if (state_.arcDirection == ArcClockwise) {
        while (sweep >= 0) sweep -= 360;
    } else {
        while (sweep <= 0) sweep += 360;
    }
    if (connect) {
        path.arcTo(r, from, sweep);
    } else {
        // Moving to the arc's start first avoids the line that arcTo would draw from the path's
        // current point.
        path.arcMoveTo(r, from);
        path.arcTo(r, from, sweep);
    }
    if (arcEnd) *arcEnd = path.currentPosition();
    return path;
}

void MetafileCanvas::Arc(const QRectF& box, QPointF start, QPointF end) {
    Draw(ArcPath(box, start, end, false, nullptr), false, true);
}

void MetafileCanvas::ArcTo(const QRectF& box, QPointF start, QPointF end) {
    // Starting from the current position means an empty box leaves it unchanged.
    QPointF arcEnd = state_.position;
    const QPainterPath arc = ArcPath(box, start, end, true, &arcEnd);
    state_.position = arcEnd;
    Continue(arc);
}

void MetafileCanvas::Chord(const QRectF& box, QPointF start, QPointF end) {
    QPainterPath shape = ArcPath(box, start, end, false, nullptr);
    shape.closeSubpath();
    Draw(shape, true, true);
}

void MetafileCanvas::Pie(const QRectF& box, QPointF start, QPointF end) {
    const QPainterPath arc = ArcPath(box, start, end, false, nullptr);
    // An empty arc has no first element to lead the line to.
    if (arc.isEmpty()) return;
    QPainterPath shape(box.normalized().center());
    shape.lineTo(arc.elementAt(0));
    // The arc begins where the line from the centre ends, so the two join into one figure, and
    // closing it draws the second straight side back to the centre.
    shape.connectPath(arc);
    shape.closeSubpath();
    Draw(shape, true, true);
}

void MetafileCanvas::AngleArc(QPointF centre, double radius, double startAngle, double sweepAngle) {
    if (!std::isfinite(startAngle) || !std::isfinite(sweepAngle)) return;
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QPainterPath arc(state_.position);
    // The start is reduced to within one turn, 450 becoming 90, and the sweep is held to a full
    // turn either way. arcTo also draws the line from the current position to the arc's start. The
    // arc direction plays no part: the sign of the sweep decides.
    arc.arcTo(box, std::fmod(startAngle, 360.0), std::clamp(sweepAngle, -360.0, 360.0));
    state_.position = arc.currentPosition();
    Continue(arc);
}

void MetafileCanvas::SetPixel(QPointF point, QColor color) {
    if (building_) return;
    // The point is mapped by hand and painted without a transform, so it covers exactly one
    // picture pixel at any scale. Rounding down also works left of the picture: -0.3 belongs to
    // pixel -1, not 0.
    const QPointF at = FullTransform().map(point);
    painter_.setTransform(QTransform());
    painter_.fillRect(QRectF(std::floor(at.x()), std::floor(at.y()), 1, 1), color);
}

void MetafileCanvas::FillRegion(const QPainterPath& area, const MetafileBrush& brush) {
    if (building_) return;
    painter_.setTransform(FullTransform());
    // The area's own fill rule applies here, not the polygon fill mode of the state.
    painter_.fillPath(area, BrushFor(brush));
}

void MetafileCanvas::PaintRegion(const QPainterPath& area) {
    FillRegion(area, state_.brush);
}

// ---- text ----------------------------------------------------------------

// The font at its size in picture pixels, `pixelsPerUnit` being the scale
// of a logical unit along the text's height.
QFont MetafileCanvas::DeviceFont(double pixelsPerUnit) const {
    const MetafileFont& source = state_.font;
    QFont font(source.face.isEmpty() ? QStringLiteral("Arial") : source.face);
    const double wanted = source.height == 0 ? DefaultTextPixels
                                             : std::fabs(source.height) * pixelsPerUnit;
    double pixels = std::clamp(wanted, 1.0, MaxTextPixels);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    if (source.height > 0) {  // a cell height: the em is that less the internal leading
        const QFontMetricsF metrics(font);
        const double cell = metrics.ascent() + metrics.descent();
        // The font is measured at the wanted height and then shrunk in proportion. If 20 pixels
        // are wanted and the cell measures 23, the em becomes 20 * 20 / 23 = 17.4, set as 17. A
        // negative height is an em size already and skips this step.
        if (cell > 0) pixels = std::clamp(pixels * pixels / cell, 1.0, MaxTextPixels);
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    }
    const int weight = source.weight == 0 ? FontWeightNormal : source.weight;
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
    font.setItalic(source.italic);
    font.setUnderline(source.underline);
    font.setStrikeOut(source.strikeOut);
    return font;
}

void MetafileCanvas::Text(QPointF reference, const QString& text, uint32_t options,
                          const std::optional<QRectF>& box, const std::vector<double>& dx) {
    if (building_) return;
    const QTransform full = FullTransform();
    // The opaque box is painted before the test for empty text, so a call without text can still
    // fill a rectangle.
    if (box && (options & TextOpaque)) {
        painter_.setTransform(full);
        painter_.fillRect(box->normalized(), state_.bkColor);
    }
    if (text.isEmpty() || (options & TextGlyphIndices)) return;
    const bool updateCp = state_.textAlign & AlignUpdateCp;
    const QPointF origin = full.map(updateCp ? state_.position : reference);
    // Text is drawn in picture pixels, so the scales are taken as lengths of mapped unit vectors,
    // which rotation and mirroring leave alone. xScale serves the advances, yScale the font
    // height.
    const double xScale = QLineF(full.map(QPointF(0, 0)), full.map(QPointF(1, 0))).length();
    const double yScale = QLineF(full.map(QPointF(0, 0)), full.map(QPointF(0, 1))).length();
    const QFont font = DeviceFont(yScale);
    const QFontMetricsF metrics(font);
    std::vector<double> advances;
    double width = 0;
    // Given advances are used only if there is one for each character; a shorter list is ignored
    // in favour of the font's own widths.
    if (dx.size() >= static_cast<size_t>(text.size())) {
        for (qsizetype i = 0; i < text.size(); ++i) advances.push_back(dx[i] * xScale);
        for (double advance : advances) width += advance;
    } else {
        width = metrics.horizontalAdvance(text);
    }
    painter_.save();
    if (box && (options & TextClipped)) {
        painter_.setTransform(full);
        // The clip is set under the full transform and stays in place when DrawTextLine changes
        // the transform. The enclosing save and restore remove it again, so the state's clip is
        // not affected.
        painter_.setClipRect(box->normalized(), Qt::IntersectClip);
    }
    // Escapement counts tenths of a degree counterclockwise, while rotate turns clockwise with y
    // pointing down. An escapement of 900 gives -90, and the text runs upwards.
    const double angle = -state_.font.escapement / 10.0;
    DrawTextLine(text, advances, width, origin, angle, font);
    painter_.restore();
    // The width is turned back into logical units: 60 pixels at an xScale of 2 move the position
    // by 30. A zero scale moves nothing, which avoids the division.
    if (updateCp) state_.position += QPointF(xScale > 0 ? width / xScale : 0, 0);
}

// Draws one line of text in picture pixels: `origin` is the reference
// point, the alignment says where it lies on the text's box.
void MetafileCanvas::DrawTextLine(const QString& text, const std::vector<double>& advances,
                                  double width, QPointF origin, double angle, const QFont& font) {
    const QFontMetricsF metrics(font);
    const uint32_t horizontal = state_.textAlign & AlignHorizontal;
    const uint32_t vertical = state_.textAlign & AlignVertical;
    const double x = horizontal == AlignRight ? -width : horizontal == AlignCentre ? -width / 2 : 0;
    // y is the baseline relative to the reference point. With ascent 12 and descent 3 it is 12 for
    // top alignment, -3 for bottom and 0 for baseline.
    const double y = vertical == AlignBaseline ? 0
                     : vertical == AlignBottom ? -metrics.descent()
                                               : metrics.ascent();
    QTransform place;
    // The later call acts first on the points, so the text is turned about its reference point and
    // then moved into place.
    place.translate(origin.x(), origin.y());
    place.rotate(angle);
    painter_.setTransform(place);
    if (state_.bkMode == BkOpaque) {
        painter_.fillRect(QRectF(x, y - metrics.ascent(), width,
                                 metrics.ascent() + metrics.descent()),
                          state_.bkColor);
    }
    painter_.setFont(font);
    painter_.setPen(state_.textColor);
    if (advances.empty()) {
        painter_.drawText(QPointF(x, y), text);
        return;
    }
    double at = x;
    for (qsizetype i = 0; i < text.size(); ++i) {
        painter_.drawText(QPointF(at, y), QString(text[i]));
        at += advances[static_cast<size_t>(i)];
    }
}

// ---- bitmaps -------------------------------------------------------------

void MetafileCanvas::Bitmap(const QRectF& dest, const QImage& image, const QRectF& source,
                            uint32_t rop) {
    if (building_ || image.isNull() || rop == RopNoOp) return;
    // These operations do not depend on the bitmap's pixels, so they become plain rectangle fills.
    if (rop == RopBlackness || rop == RopWhiteness || rop == RopDstInvert) {
        PatBlt(dest, rop);
        return;
    }
    QImage drawn = rop == RopNotSrcCopy ? image.convertToFormat(QImage::Format_RGB32) : image;
    if (rop == RopNotSrcCopy) drawn.invertPixels();
    // A negative extent mirrors the bitmap.
    drawn = drawn.mirrored(dest.width() < 0, dest.height() < 0);
    QRectF from = source;
    // The source rectangle must follow its pixels into the mirrored image. In an image 100 wide, a
    // source from 10 to 30 starts at 100 - 30 = 70 after mirroring.
    if (dest.width() < 0) from.moveLeft(image.width() - source.right());
    if (dest.height() < 0) from.moveTop(image.height() - source.bottom());
    painter_.save();
    painter_.setTransform(FullTransform());
    // Enlarged bitmaps keep their square pixels; reduced ones are smoothed.
    const QRectF target = FullTransform().mapRect(dest.normalized());
    // The comparison is made in picture pixels, and shrinking in one direction is enough to turn
    // smoothing on.
    painter_.setRenderHint(QPainter::SmoothPixmapTransform,
                           target.width() < from.width() || target.height() < from.height());
    // An operation not listed here keeps the painter's normal mode and draws the bitmap over the
    // picture.
    if (rop == RopSrcAnd) painter_.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    if (rop == RopSrcPaint) painter_.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
    if (rop == RopSrcInvert) painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter_.drawImage(dest.normalized(), drawn, from);
    painter_.restore();
}

void MetafileCanvas::PatBlt(const QRectF& dest, uint32_t rop) {
    if (building_ || rop == RopNoOp) return;
    painter_.save();
    painter_.setTransform(FullTransform());
    if (rop == RopBlackness) {
        painter_.fillRect(dest.normalized(), Qt::black);
    } else if (rop == RopWhiteness) {
        painter_.fillRect(dest.normalized(), Qt::white);
    } else if (rop == RopDstInvert) {
        // This mode inverts what is already there and ignores the colour, so the white given to
        // fillRect has no meaning.
        painter_.setCompositionMode(QPainter::RasterOp_NotDestination);
        painter_.fillRect(dest.normalized(), Qt::white);
    } else {
        // Any other operation fills with the selected brush.
        painter_.fillRect(dest.normalized(), BrushFor(state_.brush));
    }
    painter_.restore();
}
