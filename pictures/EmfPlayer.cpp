/*
 * Plays an enhanced metafile onto a QImage. The constructor checks the header and works out the
 * picture's size and origin in pixels; Play then walks the records in file order, checks each one
 * that will be used, and sends it through a table indexed by record type to a handler. Handlers
 * decode the record's fields and call the canvas, which does the drawing. They share canvas_,
 * which is set for the length of one Play, and objects_, the table where create records put pens,
 * brushes and fonts for later records to select, use or delete. Structural damage ends in
 * Invalid(), which throws.
 */
#include "pictures/EmfPlayer.h"

#include <uemf.h>
#include <uemf_safe.h>

#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "pictures/DibImage.h"
#include "pictures/MetafileCanvas.h"
#include "pictures/MetafileValues.h"
#include "system/Exceptions.h"

namespace {

constexpr uint32_t EmfSignature = 0x464D4520;  // " EMF"

// Views the bytes in place and tests nothing, so the caller must know that a whole T lies there.
// For the fixed part of a record, libUEMF's checks in Play establish that; for parts at offsets
// read from the file, Fits has to be asked first.
template <typename T>
const T& As(const char* record) {
    return *reinterpret_cast<const T*>(record);
}

// True when `count` items of `itemSize` bytes at `offset` lie inside the record.
bool Fits(uint32_t recordSize, uint64_t offset, uint64_t count, uint64_t itemSize) {
    // The offset is compared first so that the subtraction cannot wrap, and the product is taken
    // in 64 bits. In a record of 100 bytes with offset 40, seven items of 8 bytes fit (56 <= 60)
    // and eight do not (64 > 60).
    return offset <= recordSize && count * itemSize <= recordSize - offset;
}

// The records of 16-bit points repeat the 32-bit ones with smaller points;
// only the name of the field that counts the points differs.
uint32_t PointCount(const U_EMRPOLYLINE& r) {
    return r.cptl;
}
uint32_t PointCount(const U_EMRPOLYLINE16& r) {
    return r.cpts;
}
uint32_t PointCount(const U_EMRPOLYPOLYLINE& r) {
    return r.cptl;
}
uint32_t PointCount(const U_EMRPOLYPOLYLINE16& r) {
    return r.cpts;
}

// Either size of polyline record keeps its points after the bounds and the count.
constexpr uint64_t PolylinePointsAt = offsetof(U_EMRPOLYLINE, aptl);
// Polyline reads both sizes at this one offset, so a difference must stop the build.
static_assert(PolylinePointsAt == offsetof(U_EMRPOLYLINE16, apts));

// The rectangles of a region's data, when they all lie inside the record.
QPainterPath RegionArea(const char* record, uint32_t size, uint32_t dataOffset) {
    // An area that does not fit is returned empty rather than reported, so callers cannot tell it
    // from a region without rectangles.
    QPainterPath area;
    if (!Fits(size, dataOffset, 1, sizeof(U_RGNDATAHEADER))) return area;
    const auto& header = As<U_RGNDATAHEADER>(record + dataOffset);
    const uint32_t rects = dataOffset + sizeof(U_RGNDATAHEADER);
    // nCount comes from the file, so the whole array is measured before the loop touches it.
    if (!Fits(size, rects, header.nCount, sizeof(U_RECTL))) return area;
    const auto* rect = reinterpret_cast<const U_RECTL*>(record + rects);
    for (uint32_t i = 0; i < header.nCount; ++i) area.addRect(BoxOf(rect[i]).normalized());
    return area;
}

}  // namespace

bool EmfPlayer::Recognises(const unsigned char* data, size_t size) {
    // Must come before the copies below, which read the first four bytes and the signature further
    // into the header.
    if (size < U_SIZE_EMRHEADER_MIN) return false;
    uint32_t type = 0, signature = 0;
    std::memcpy(&type, data, 4);
    std::memcpy(&signature, data + offsetof(U_EMRHEADER, dSignature), 4);
    return type == U_EMR_HEADER && signature == EmfSignature;
}

// Always throws, so callers go on after a failed test without a return of their own.
void EmfPlayer::Invalid() {
    throw EInvalidGraphic("Metafile is not valid");
}

// Keeps the pointer and not the bytes: the data must stay alive and unchanged until the last Play
// is over.
EmfPlayer::EmfPlayer(const unsigned char* data, size_t size) : data_(data), size_(size) {
    if (!Recognises(data, size)) Invalid();
    const auto& header = As<U_EMRHEADER>(reinterpret_cast<const char*>(data));
    // The header's stated size is tested as well, since it may claim more bytes than the data
    // holds.
    if (header.emr.nSize < U_SIZE_EMRHEADER_MIN || header.emr.nSize > size) Invalid();
    const U_RECTL& frame = header.rclFrame;
    const U_SIZEL& device = header.szlDevice;
    const U_SIZEL& millimetres = header.szlMillimeters;
    // These four are divisors or scale factors below, so zero and negative values are refused
    // here.
    if (device.cx <= 0 || device.cy <= 0 || millimetres.cx <= 0 || millimetres.cy <= 0) Invalid();
    // A device 1920 pixels and 480 mm wide gives 4 pixels per millimetre; a frame 10000 units wide
    // is then 10000 * 4 / 100 = 400 pixels.
    pixelsPerMm_ = QSizeF(double(device.cx) / millimetres.cx, double(device.cy) / millimetres.cy);
    // The frame is in hundredths of a millimetre.
    const double width = (double(frame.right) - frame.left) * pixelsPerMm_.width() / 100;
    const double height = (double(frame.bottom) - frame.top) * pixelsPerMm_.height() / 100;
    // 0.5 is the smallest value that lround takes up to 1, so neither side of the picture becomes
    // 0, and the upper bound keeps both inside an int. A frame with its edges swapped gives a
    // negative side and fails too.
    if (!(width >= 0.5 && height >= 0.5 && width < 1e9 && height < 1e9)) Invalid();
    pictureSize_ = QSize(int(std::lround(width)), int(std::lround(height)));
    // The frame's top left corner in device pixels. Play translates by its negative, which brings
    // that corner to the picture's origin.
    frameOrigin_ = QPointF(frame.left * pixelsPerMm_.width() / 100,
                           frame.top * pixelsPerMm_.height() / 100);
    // The count includes slot 0, which Slot refuses: a value of 3 leaves slots 1 and 2 for
    // objects.
    handles_ = header.nHandles;
}

// Returns normally only on reaching the end record. Any other way out is a throw, and whatever was
// drawn before it stays in the picture.
void EmfPlayer::Play(QImage& picture) {
    MetafileCanvas canvas(picture, QTransform::fromTranslate(-frameOrigin_.x(), -frameOrigin_.y()),
                          pixelsPerMm_);
    // The canvas is a local of this call, so handlers may run only from inside the loop below.
    canvas_ = &canvas;
    // Starts with every slot empty, so nothing created by an earlier Play is carried over.
    objects_.assign(handles_, std::nullopt);
    const char* at = reinterpret_cast<const char*>(data_);
    const char* end = at + size_;
    bool first = true;
    while (at < end) {
        // Type and size take eight bytes, which must be there before they are copied out.
        if (end - at < 8) Invalid();
        uint32_t type = 0, size = 0;
        std::memcpy(&type, at, 4);
        std::memcpy(&size, at + 4, 4);
        // A size of at least 8 makes the loop move on, a multiple of 4 keeps the following records
        // at offsets divisible by 4, and the last test keeps the step from passing the end.
        if (size < 8 || size % 4 != 0 || size > size_t(end - at)) Invalid();
        // libUEMF checks the records that are played; others are skipped.
        // Its last argument says the record is in this machine's byte order.
        const bool played = first || type == U_EMR_EOF || Played(type);
        // Handlers read their fixed fields without measuring them again, so a record must pass
        // here before PlayRecord sees it. The header and the end record are checked too, though
        // neither has a handler.
        if (played && (!U_emf_record_sizeok(at, end, &size, &type, 1) || !U_emf_record_safe(at))) {
            Invalid();
        }
        // Bytes after the end record are not looked at.
        if (type == U_EMR_EOF) return;
        if (!first && Played(type)) PlayRecord(at, type, size);
        first = false;
        at += size;
    }
    Invalid();  // cut short before its end record
}

bool EmfPlayer::Played(uint32_t type) {
    const std::vector<Handler>& handlers = Handlers();
    // The bound is tested first because the type comes straight from the file and may lie far past
    // the table. A null entry marks a type that is skipped.
    return type < handlers.size() && handlers[type] != nullptr;
}

// Indexes the table without a test: the caller must have had true from Played for this type.
void EmfPlayer::PlayRecord(const char* record, uint32_t type, uint32_t size) {
    (this->*Handlers()[type])(record, size);
}

const std::vector<EmfPlayer::Handler>& EmfPlayer::Handlers() {
    // Built on the first call and shared by all players. The index is the record's type number,
    // and most handlers look at the type again to choose the canvas call. A new type therefore
    // needs an entry here and a case in its handler; with the entry alone, a handler's switch
    // would pass over it silently.
    static const std::vector<Handler> table = [] {
        std::vector<Handler> t(U_EMR_MAX + 1, nullptr);
        for (int type : {2, 3, 4, 5, 6}) t[type] = &EmfPlayer::Polyline<U_EMRPOLYLINE, U_POINTL>;
        for (int type : {85, 86, 87, 88, 89})
            t[type] = &EmfPlayer::Polyline<U_EMRPOLYLINE16, U_POINT16>;
        for (int type : {7, 8}) t[type] = &EmfPlayer::PolyPolyline<U_EMRPOLYPOLYLINE, U_POINTL>;
        for (int type : {90, 91})
            t[type] = &EmfPlayer::PolyPolyline<U_EMRPOLYPOLYLINE16, U_POINT16>;
        for (int type : {9, 10, 11, 12, 17, 31, 32, 35, 36}) t[type] = &EmfPlayer::Mapping;
        for (int type : {18, 19, 22, 24, 25, 27, 57, 58}) t[type] = &EmfPlayer::Attribute;
        for (int type : {26, 29, 30, 75}) t[type] = &EmfPlayer::Clipping;
        for (int type : {33, 34}) t[type] = &EmfPlayer::DeviceState;
        for (int type : {37, 40}) t[type] = &EmfPlayer::ObjectUse;
        for (int type : {38, 95}) t[type] = &EmfPlayer::CreatePen;
        for (int type : {39, 93, 94}) t[type] = &EmfPlayer::CreateBrush;
        t[82] = &EmfPlayer::CreateFont;
        for (int type : {49, 99, 122}) t[type] = &EmfPlayer::CreateOther;
        for (int type : {15, 41, 42, 43, 44, 45, 46, 47, 54, 55}) t[type] = &EmfPlayer::Shape;
        for (int type : {59, 60, 61, 62, 63, 64, 67, 68}) t[type] = &EmfPlayer::PathRecord;
        for (int type : {71, 74}) t[type] = &EmfPlayer::Region;
        for (int type : {76, 77}) t[type] = &EmfPlayer::Blit;
        for (int type : {80, 81}) t[type] = &EmfPlayer::DibBlit;
        for (int type : {83, 84}) t[type] = &EmfPlayer::Text;
        return t;
    }();
    return table;
}

// ---- lines and polygons ----------------------------------------------------

// A polyline, polygon or Bezier record of either point size.
template <typename Record, typename P>
void EmfPlayer::Polyline(const char* record, uint32_t size) {
    const auto& r = As<Record>(record);
    // The count is the file's own claim, so it is measured against the record before any point is
    // read.
    if (!Fits(size, PolylinePointsAt, PointCount(r), sizeof(P))) Invalid();
    const QPolygonF points = ReadPoints<P>(record + PolylinePointsAt, PointCount(r));
    // Both sizes number their five kinds in the same order.
    const uint32_t first = std::is_same_v<P, U_POINT16> ? U_EMR_POLYBEZIER16 : U_EMR_POLYBEZIER;
    // Moves the 16-bit types onto the 32-bit ones so that one switch serves both: a 16-bit polygon
    // is 86, and 86 - 85 + 2 = 3, which is U_EMR_POLYGON.
    switch (r.emr.iType - first + U_EMR_POLYBEZIER) {
    case U_EMR_POLYBEZIER: canvas_->PolyBezier(points); break;
    case U_EMR_POLYGON: canvas_->Polygon(points); break;
    case U_EMR_POLYLINE: canvas_->Polyline(points); break;
    case U_EMR_POLYBEZIERTO: canvas_->PolyBezierTo(points); break;
    case U_EMR_POLYLINETO: canvas_->PolylineTo(points); break;
    }
}

// A poly-polygon or poly-polyline record of either point size: the length
// of each figure, then the points of them all.
template <typename Record, typename P>
void EmfPlayer::PolyPolyline(const char* record, uint32_t size) {
    const auto& r = As<Record>(record);
    const uint32_t points = PointCount(r);
    const uint64_t countsAt = offsetof(Record, aPolyCounts);
    // The points start where the list of lengths ends, so nPolys decides their place: three
    // figures put them 12 bytes after countsAt. The sum is 64-bit, so a huge nPolys fails in Fits
    // instead of wrapping round to a small offset.
    const uint64_t pointsAt = countsAt + uint64_t(r.nPolys) * 4;
    if (!Fits(size, countsAt, r.nPolys, 4) || !Fits(size, pointsAt, points, sizeof(P))) Invalid();
    std::vector<QPolygonF> figures;
    // The figures are collected before anything is drawn, so a refusal here leaves no part of this
    // record on the canvas.
    if (!ReadFigures<P, uint32_t>(record + countsAt, r.nPolys, record + pointsAt, points, figures))
        Invalid();
    const bool polygons = r.emr.iType == U_EMR_POLYPOLYGON || r.emr.iType == U_EMR_POLYPOLYGON16;
    if (polygons) canvas_->PolyPolygon(figures);
    else canvas_->PolyPolyline(figures);
}

// ---- device context ----------------------------------------------------------

void EmfPlayer::Mapping(const char* record, uint32_t) {
    const uint32_t type = As<U_EMR>(record).iType;
    // A lambda, so the pair is read only in the cases that have one: the map mode record ends
    // after a single value, and reading a pair from it would run past its end.
    const auto pair = [record] { return As<U_EMRGENERICPAIR>(record).pair; };
    switch (type) {
    case U_EMR_SETWINDOWEXTEX: canvas_->SetWindowExt(QSizeF(pair().x, pair().y)); break;
    case U_EMR_SETWINDOWORGEX: canvas_->SetWindowOrg(QPointF(pair().x, pair().y)); break;
    case U_EMR_SETVIEWPORTEXTEX: canvas_->SetViewportExt(QSizeF(pair().x, pair().y)); break;
    case U_EMR_SETVIEWPORTORGEX: canvas_->SetViewportOrg(QPointF(pair().x, pair().y)); break;
    case U_EMR_SETMAPMODE: canvas_->SetMapMode(As<U_EMRSETMAPMODE>(record).iMode); break;
    case U_EMR_SCALEVIEWPORTEXTEX:
    case U_EMR_SCALEWINDOWEXTEX: {
        // Both scale records hold the same four numbers in the same order, so one type reads
        // either.
        const auto& r = As<U_EMRSCALEWINDOWEXTEX>(record);
        if (type == U_EMR_SCALEWINDOWEXTEX)
            canvas_->ScaleWindowExt(r.xNum, r.xDenom, r.yNum, r.yDenom);
        else canvas_->ScaleViewportExt(r.xNum, r.xDenom, r.yNum, r.yDenom);
        break;
    }
    case U_EMR_SETWORLDTRANSFORM:
    case U_EMR_MODIFYWORLDTRANSFORM: {
        // The two transform records begin alike with the matrix; only the modifying one has a mode
        // after it, which is why iMode is read in that branch alone.
        const U_XFORM& x = As<U_EMRSETWORLDTRANSFORM>(record).xform;
        const QTransform t(x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy);
        // Setting goes through the same canvas call as modifying, with the fixed mode 4 in place
        // of a mode from the record.
        if (type == U_EMR_SETWORLDTRANSFORM) canvas_->ModifyWorldTransform(t, 4);
        else canvas_->ModifyWorldTransform(t, As<U_EMRMODIFYWORLDTRANSFORM>(record).iMode);
        break;
    }
    }
}

void EmfPlayer::Attribute(const char* record, uint32_t) {
    const uint32_t type = As<U_EMR>(record).iType;
    // Each record handled here has at least four bytes after its type and size, so this read is in
    // range even where the value goes unused, as for colours and the move.
    const uint32_t value = As<U_EMRSETMAPMODE>(record).iMode;
    switch (type) {
    case U_EMR_SETBKMODE: canvas_->SetBkMode(value); break;
    case U_EMR_SETPOLYFILLMODE: canvas_->SetPolyFillMode(value); break;
    case U_EMR_SETTEXTALIGN: canvas_->SetTextAlign(value); break;
    case U_EMR_SETTEXTCOLOR:
        canvas_->SetTextColor(ColourOf(As<U_EMRSETTEXTCOLOR>(record).crColor));
        break;
    case U_EMR_SETBKCOLOR:
        canvas_->SetBkColor(ColourOf(As<U_EMRSETBKCOLOR>(record).crColor));
        break;
    case U_EMR_MOVETOEX: canvas_->MoveTo(PointOf(As<U_EMRMOVETOEX>(record).ptl)); break;
    case U_EMR_SETARCDIRECTION: canvas_->SetArcDirection(value); break;
    // Limits the file's number to 1 to 100: 0 becomes 1 and 5000 becomes 100.
    case U_EMR_SETMITERLIMIT: canvas_->SetMiterLimit(std::clamp(value, 1u, 100u)); break;
    }
}

void EmfPlayer::Clipping(const char* record, uint32_t size) {
    switch (As<U_EMR>(record).iType) {
    case U_EMR_OFFSETCLIPRGN:
        canvas_->OffsetClip(PointOf(As<U_EMROFFSETCLIPRGN>(record).ptlOffset));
        break;
    case U_EMR_EXCLUDECLIPRECT:
        canvas_->ExcludeClipRect(BoxOf(As<U_EMREXCLUDECLIPRECT>(record).rclClip));
        break;
    case U_EMR_INTERSECTCLIPRECT:
        canvas_->IntersectClipRect(BoxOf(As<U_EMRINTERSECTCLIPRECT>(record).rclClip));
        break;
    case U_EMR_EXTSELECTCLIPRGN: {
        // A record without region data and one whose data does not fit both give an empty area.
        // The mode is handed on in either case, so the canvas decides what an empty area means for
        // it.
        const auto& r = As<U_EMREXTSELECTCLIPRGN>(record);
        const QPainterPath area =
            r.cbRgnData == 0 ? QPainterPath()
                             : RegionArea(record, size, offsetof(U_EMREXTSELECTCLIPRGN, RgnData));
        canvas_->SelectClip(area, r.iMode, true);
        break;
    }
    }
}

void EmfPlayer::DeviceState(const char* record, uint32_t) {
    // Only the canvas saves and restores. objects_ is left alone, so an object created after a
    // save keeps its slot through the restore.
    if (As<U_EMR>(record).iType == U_EMR_SAVEDC) canvas_->Save();
    else canvas_->Restore(As<U_EMRRESTOREDC>(record).iRelative);
}

// ---- objects -----------------------------------------------------------------

// The object table's slot `index`; index 0 stands for the metafile itself.
std::optional<MetafileObject>& EmfPlayer::Slot(uint32_t index) {
    // An index past the table is damage and throws, but a slot inside it may well be empty: the
    // create handlers fill it, and the others must test it before use.
    if (index == 0 || index >= objects_.size()) Invalid();
    return objects_[index];
}

void EmfPlayer::ObjectUse(const char* record, uint32_t) {
    const auto& r = As<U_EMRSELECTOBJECT>(record);
    const bool select = r.emr.iType == U_EMR_SELECTOBJECT;
    // This bit marks a built-in object, which has no slot. It is tested before Slot, which would
    // take such a large index for damage. Deleting a stock object does nothing.
    if (r.ihObject & U_STOCK_OBJECT) {
        if (select) canvas_->Select(StockObject(r.ihObject & ~U_STOCK_OBJECT));
        return;
    }
    std::optional<MetafileObject>& slot = Slot(r.ihObject);
    // Selecting an empty slot is passed over, and the canvas keeps the object it had.
    if (!select) slot.reset();
    else if (slot) canvas_->Select(*slot);
}

void EmfPlayer::CreatePen(const char* record, uint32_t) {
    MetafilePen pen;
    uint32_t index = 0;
    if (As<U_EMR>(record).iType == U_EMR_CREATEPEN) {
        const auto& r = As<U_EMRCREATEPEN>(record);
        index = r.ihPen;
        pen.style = r.lopn.lopnStyle;
        // The width is stored as a point, of which only x counts.
        pen.width = r.lopn.lopnWidth.x;
        pen.color = ColourOf(r.lopn.lopnColor);
    } else {
        const auto& r = As<U_EMREXTCREATEPEN>(record);
        index = r.ihPen;
        pen.style = r.elp.elpPenStyle;
        // A cosmetic pen is one pixel wide whatever its width says.
        pen.width = (r.elp.elpPenStyle & U_PS_GEOMETRIC) ? r.elp.elpWidth : 0;
        pen.color = ColourOf(r.elp.elpColor);
        // A pen with a null brush leaves no mark, so its line style is replaced by U_PS_NULL while
        // the other style bits stay as they were.
        if (r.elp.elpBrushStyle == U_BS_NULL)
            pen.style = (pen.style & ~U_PS_STYLE_MASK) | U_PS_NULL;
    }
    // Replaces whatever the slot held. A bad index throws here, before anything is stored.
    Slot(index) = pen;
}

void EmfPlayer::CreateBrush(const char* record, uint32_t size) {
    MetafileBrush brush;
    uint32_t index = 0;
    if (As<U_EMR>(record).iType == U_EMR_CREATEBRUSHINDIRECT) {
        const auto& r = As<U_EMRCREATEBRUSHINDIRECT>(record);
        index = r.ihBrush;
        brush.style = r.lb.lbStyle;
        brush.color = ColourOf(r.lb.lbColor);
        brush.hatch = r.lb.lbHatch;
    } else {  // a pattern from a bitmap; both records share one layout
        const auto& r = As<U_EMRCREATEDIBPATTERNBRUSHPT>(record);
        index = r.ihBrush;
        brush.style = U_BS_DIBPATTERNPT;
        // A bitmap that cannot be read leaves the pattern null, but the brush is still stored, so
        // later records find the slot filled.
        brush.pattern = RecordBitmap(record, size, r.iUsage, r.offBmi, r.cbBmi, r.offBits,
                                     r.cbBits);
    }
    Slot(index) = brush;
}

void EmfPlayer::CreateFont(const char* record, uint32_t) {
    const auto& r = As<U_EMREXTCREATEFONTINDIRECTW>(record);
    // Only the plain font description is used; the rest of the longer record is ignored.
    const U_LOGFONT& lf = r.elfw.elfLogFont;
    MetafileFont font;
    font.height = lf.lfHeight;
    font.escapement = lf.lfEscapement;
    font.weight = lf.lfWeight;
    font.italic = lf.lfItalic;
    font.underline = lf.lfUnderline;
    font.strikeOut = lf.lfStrikeOut;
    // A name that fills all U_LF_FACESIZE units has no terminator, so the loop tests the bound
    // before it reads the unit.
    size_t length = 0;
    while (length < U_LF_FACESIZE && lf.lfFaceName[length]) ++length;
    font.face = QString::fromUtf16(reinterpret_cast<const char16_t*>(lf.lfFaceName),
                                   static_cast<qsizetype>(length));
    Slot(r.ihFont) = font;
}

// Palettes and colour spaces hold a slot and draw nothing.
void EmfPlayer::CreateOther(const char* record, uint32_t) {
    // Keeping the slot filled lets a later select or delete of this index go the usual way. The
    // index is the first field after type and size, which is what the borrowed record type reads.
    Slot(As<U_EMRSELECTOBJECT>(record).ihObject) = MetafileOther{};
}

// ---- shapes, paths, regions ----------------------------------------------------

void EmfPlayer::Shape(const char* record, uint32_t) {
    switch (As<U_EMR>(record).iType) {
    case U_EMR_SETPIXELV: {
        const auto& r = As<U_EMRSETPIXELV>(record);
        canvas_->SetPixel(PointOf(r.ptlPixel), ColourOf(r.crColor));
        break;
    }
    case U_EMR_ANGLEARC: {
        const auto& r = As<U_EMRANGLEARC>(record);
        canvas_->AngleArc(PointOf(r.ptlCenter), r.nRadius, r.eStartAngle, r.eSweepAngle);
        break;
    }
    case U_EMR_ELLIPSE: canvas_->Ellipse(BoxOf(As<U_EMRELLIPSE>(record).rclBox)); break;
    case U_EMR_RECTANGLE: canvas_->Rectangle(BoxOf(As<U_EMRRECTANGLE>(record).rclBox)); break;
    case U_EMR_ROUNDRECT: {
        const auto& r = As<U_EMRROUNDRECT>(record);
        canvas_->RoundRect(BoxOf(r.rclBox), QSizeF(r.szlCorner.cx, r.szlCorner.cy));
        break;
    }
    case U_EMR_ARC:
    case U_EMR_CHORD:
    case U_EMR_PIE:
    case U_EMR_ARCTO: {
        // The four arc records share one layout, a box and two points, so they are read once and
        // the type picks one of the calls below.
        const auto& r = As<U_EMRARC>(record);
        const QRectF box = BoxOf(r.rclBox);
        const QPointF start = PointOf(r.ptlStart), end = PointOf(r.ptlEnd);
        const uint32_t type = r.emr.iType;
        if (type == U_EMR_ARC) canvas_->Arc(box, start, end);
        if (type == U_EMR_CHORD) canvas_->Chord(box, start, end);
        if (type == U_EMR_PIE) canvas_->Pie(box, start, end);
        if (type == U_EMR_ARCTO) canvas_->ArcTo(box, start, end);
        break;
    }
    case U_EMR_LINETO: canvas_->LineTo(PointOf(As<U_EMRLINETO>(record).ptl)); break;
    }
}

// The player keeps no path state of its own: each step goes to the canvas in file order, and only
// the clip record hands over a value, its combining mode.
void EmfPlayer::PathRecord(const char* record, uint32_t) {
    switch (As<U_EMR>(record).iType) {
    case U_EMR_BEGINPATH: canvas_->BeginPath(); break;
    case U_EMR_ENDPATH: canvas_->EndPath(); break;
    case U_EMR_CLOSEFIGURE: canvas_->CloseFigure(); break;
    case U_EMR_FILLPATH: canvas_->FillPath(); break;
    case U_EMR_STROKEANDFILLPATH: canvas_->StrokeAndFillPath(); break;
    case U_EMR_STROKEPATH: canvas_->StrokePath(); break;
    case U_EMR_SELECTCLIPPATH:
        canvas_->SelectClipPath(As<U_EMRSELECTCLIPPATH>(record).iMode);
        break;
    case U_EMR_ABORTPATH: canvas_->AbortPath(); break;
    }
}

void EmfPlayer::Region(const char* record, uint32_t size) {
    if (As<U_EMR>(record).iType == U_EMR_FILLRGN) {
        // This record names its own brush, so the one selected at the time is neither used nor
        // changed.
        const auto& r = As<U_EMRFILLRGN>(record);
        const QPainterPath area = RegionArea(record, size, offsetof(U_EMRFILLRGN, RgnData));
        if (r.ihBrush & U_STOCK_OBJECT) {
            const MetafileObject stock = StockObject(r.ihBrush & ~U_STOCK_OBJECT);
            // A stock number can also stand for a pen or a font; then nothing is filled.
            if (const auto* brush = std::get_if<MetafileBrush>(&stock))
                canvas_->FillRegion(area, *brush);
            return;
        }
        const std::optional<MetafileObject>& slot = Slot(r.ihBrush);
        // An empty slot or an object that is not a brush skips the fill, while an index outside
        // the table has already thrown in Slot.
        if (slot && std::holds_alternative<MetafileBrush>(*slot)) {
            canvas_->FillRegion(area, std::get<MetafileBrush>(*slot));
        }
    } else {
        // No brush is passed, unlike in the fill above, so the choice is left to the canvas.
        canvas_->PaintRegion(RegionArea(record, size, offsetof(U_EMRPAINTRGN, RgnData)));
    }
}

// ---- bitmaps -------------------------------------------------------------------

// The bitmap a record carries, or a null image when it has none or it is
// damaged. Colour tables of palette indices are not drawn.
QImage EmfPlayer::RecordBitmap(const char* record, uint32_t size, uint32_t usage, uint32_t offBmi,
                               uint32_t cbBmi, uint32_t offBits, uint32_t cbBits) const {
    if (cbBmi == 0 || usage == U_DIB_PAL_COLORS) return {};
    // Offsets and lengths that leave the record give a null image and not Invalid(), so a bad
    // bitmap does not by itself end the playback.
    if (!Fits(size, offBmi, cbBmi, 1) || !Fits(size, offBits, cbBits, 1)) return {};
    const auto* base = reinterpret_cast<const unsigned char*>(record);
    return DibToImage(base + offBmi, cbBmi, base + offBits, cbBits);
}

void EmfPlayer::Blit(const char* record, uint32_t size) {
    // Both records begin alike; the stretching one adds the source size.
    const auto& r = As<U_EMRSTRETCHBLT>(record);
    const QRectF dest(PointOf(r.Dest), QSizeF(r.cDest.x, r.cDest.y));
    // Without a bitmap the raster operation has no source to read, so the rectangle goes to PatBlt
    // instead.
    if (r.cbBmiSrc == 0) {
        canvas_->PatBlt(dest, r.dwRop);
        return;
    }
    const QImage image = RecordBitmap(record, size, r.iUsageSrc, r.offBmiSrc, r.cbBmiSrc,
                                      r.offBitsSrc, r.cbBitsSrc);
    const bool stretch = r.emr.iType == U_EMR_STRETCHBLT;
    // The plain record ends before cSrc, so that field is read only when stretching. Otherwise the
    // source takes the target's size without its sign: a target of -40 by 30 reads 40 by 30.
    const QSizeF source = stretch ? QSizeF(r.cSrc.x, r.cSrc.y)
                                  : QSizeF(std::fabs(r.cDest.x), std::fabs(r.cDest.y));
    canvas_->Bitmap(dest, image, QRectF(PointOf(r.Src), source), r.dwRop);
}

void EmfPlayer::DibBlit(const char* record, uint32_t size) {
    QRectF dest, source;
    QImage image;
    // Stands for the set-to-device record, which has no raster operation of its own; the
    // stretching one overwrites it.
    uint32_t rop = U_SRCCOPY;
    if (As<U_EMR>(record).iType == U_EMR_STRETCHDIBITS) {
        const auto& r = As<U_EMRSTRETCHDIBITS>(record);
        image = RecordBitmap(record, size, r.iUsageSrc, r.offBmiSrc, r.cbBmiSrc, r.offBitsSrc,
                             r.cbBitsSrc);
        dest = QRectF(PointOf(r.Dest), QSizeF(r.cDest.x, r.cDest.y));
        source = QRectF(PointOf(r.Src), QSizeF(r.cSrc.x, r.cSrc.y));
        rop = r.dwRop;
    } else {
        const auto& r = As<U_EMRSETDIBITSTODEVICE>(record);
        image = RecordBitmap(record, size, r.iUsageSrc, r.offBmiSrc, r.cbBmiSrc, r.offBitsSrc,
                             r.cbBitsSrc);
        // This record has no target size, so the source size serves for both and the bitmap is
        // drawn one to one.
        dest = QRectF(PointOf(r.Dest), QSizeF(r.cSrc.x, r.cSrc.y));
        source = QRectF(PointOf(r.Src), QSizeF(r.cSrc.x, r.cSrc.y));
    }
    // The source of a bottom-up bitmap is counted from its bottom row.
    if (image.isNull()) return;
    int32_t height = 0;
    // Both records keep offBmiSrc in the same place, so one type reads either. DibToImage gives no
    // image for an info block under 12 bytes, so after the null test the four bytes at offset 8
    // are known to be there.
    std::memcpy(&height, record + As<U_EMRSTRETCHDIBITS>(record).offBmiSrc + 8, 4);
    // A positive height means bottom-up rows, while QImage counts from the top. In an image 100
    // rows high, a source with top 10 and height 30 has its bottom at 40, so its top moves to 60;
    // its size stays.
    if (height > 0) source.moveTop(image.height() - source.bottom());
    canvas_->Bitmap(dest, image, source, rop);
}

// ---- text ------------------------------------------------------------------------

void EmfPlayer::Text(const char* record, uint32_t size) {
    const auto& r = As<U_EMREXTTEXTOUTW>(record);
    const bool wide = r.emr.iType == U_EMR_EXTTEXTOUTW;
    const U_EMRTEXT& text = r.emrtext;
    const uint64_t textAt = offsetof(U_EMREXTTEXTOUTW, emrtext);
    // Runs along the fields behind the fixed part: first the rectangle, if there is one, then the
    // offset of the spacing.
    uint64_t after = textAt + sizeof(U_EMRTEXT);
    std::optional<QRectF> box;
    // With this flag the rectangle is missing from the record, not just unused, so the spacing
    // offset sits 16 bytes earlier.
    if (!(text.fOptions & U_ETO_NO_RECT)) {
        if (!Fits(size, after, 1, sizeof(U_RECTL))) Invalid();
        box = BoxOf(As<U_RECTL>(record + after));
        after += sizeof(U_RECTL);
    }
    if (!Fits(size, after, 1, 4)) Invalid();
    const uint32_t offDx = As<uint32_t>(record + after);
    // nChars counts characters, not bytes: five wide ones need 10 bytes, five narrow ones 5.
    if (!Fits(size, text.offString, text.nChars, wide ? 2 : 1)) Invalid();
    QString string;
    if (wide) {
        std::u16string units(text.nChars, u'\0');
        // Copied rather than read in place, as the string's offset comes from the file and may be
        // odd.
        std::memcpy(units.data(), record + text.offString, size_t(text.nChars) * 2);
        string = QString::fromStdU16String(units);
    } else {
        // The narrow record's bytes are taken as Latin-1, one character for each byte.
        string = QString::fromLatin1(record + text.offString, qsizetype(text.nChars));
    }
    std::vector<double> dx;
    // With this flag each character has an x and a y distance. Only x is kept, so character 3 is
    // read at offDx + 3 * 2 * 4, 24 bytes in.
    const uint32_t perChar = (text.fOptions & U_ETO_PDY) ? 2 : 1;
    // Spacing that is missing or does not fit leaves dx empty instead of refusing the file, and
    // the string still goes to the canvas.
    if (offDx != 0 && Fits(size, offDx, uint64_t(text.nChars) * perChar, 4)) {
        // The file puts the spacing anywhere in the record: copied out, as
        // it need not be aligned.
        for (uint32_t i = 0; i < text.nChars; ++i) {
            int32_t value = 0;
            std::memcpy(&value, record + offDx + size_t(i) * perChar * 4, sizeof value);
            dx.push_back(value);
        }
    }
    // dx is either empty or has one entry for each of the nChars characters.
    canvas_->Text(PointOf(text.ptlReference), string, text.fOptions, box, dx);
}
