/*
 * Plays a Windows metafile onto a picture, record by record. The constructor reads the headers,
 * settles the picture's size and notes where the records begin; Play then walks them and sends
 * each through a table, indexed by record type, to its handler. The handlers take their values out
 * with libUEMF and turn them into canvas calls or into entries of the object table, which later
 * records refer to by number. Damage found on the way ends in Invalid, which throws. The player
 * keeps the address of the caller's bytes, so these must stay in place until Play returns.
 */
#include "pictures/WmfPlayer.h"

#include <uwmf.h>

#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <cmath>
#include <cstddef>
#include <cstring>

#include "pictures/DibImage.h"
#include "pictures/MetafileCanvas.h"
#include "pictures/MetafileValues.h"
#include "system/Exceptions.h"

namespace {

// A file that begins with this number has a placeable header, with the picture's bounding box, in
// front of the ordinary one.
constexpr uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr double PixelsPerInch = 96;
// Fonts, pens and brushes are created into the lowest free slot; the table
// grows past the header's count when needed, up to this many.
constexpr size_t MaxObjects = 65535;

// Copies the bytes because a value in the file need not be aligned for its type. The caller must
// know that sizeof(T) bytes are there.
template <typename T>
T Read(const char* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// True when [at, at + bytes) lies inside the record.
bool Inside(const char* record, uint32_t size, const char* at, uint64_t bytes) {
    // The sum is made in 64 bits, so the scaled 16-bit counts passed in cannot wrap it. Zero bytes
    // at the record's very end count as inside; a null pointer does not.
    return at != nullptr && at >= record && uint64_t(at - record) + bytes <= size;
}

}  // namespace

void WmfPlayer::Invalid() {
    throw EInvalidGraphic("Metafile is not valid");
}

// libUEMF's readers return 0 when a record does not hold what its type needs.
void WmfPlayer::Check(int parsed) {
    if (parsed <= 0) Invalid();
}

WmfPlayer::WmfPlayer(const unsigned char* data, size_t size) : data_(data), size_(size) {
    const char* contents = reinterpret_cast<const char*>(data);
    // The placeable header is read here; libUEMF checks the header after it.
    const bool placeable = size >= U_SIZE_WMRPLACEABLE && Read<uint32_t>(contents) == PlaceableKey;
    const size_t headerAt = placeable ? U_SIZE_WMRPLACEABLE : 0;
    // wmfheader_get takes a placeable header to fill as well; this one is not read afterwards.
    U_WMRPLACEABLE unused{};
    U_WMRHEADER header{};
    // With too few bytes for a header libUEMF is not called at all, and the 0 leads to the refusal
    // below.
    const int headerSize = size >= headerAt + U_SIZE_WMRHEADER
                               ? wmfheader_get(contents + headerAt, contents + size, &unused,
                                               &header)
                               : 0;
    if (headerSize <= 0 || headerAt + size_t(headerSize) > size) Invalid();
    recordsAt_ = headerAt + size_t(headerSize);
    // One empty slot for each object the header announces, so Slot accepts these numbers even
    // before anything is created in them.
    objects_.assign(header.nObjects, std::nullopt);
    if (placeable) {
        // The box follows a four-byte key and a two-byte handle, hence offset 6; its eight bytes
        // put the units per inch at 14.
        const auto box = Read<U_RECT16>(contents + 6);
        const uint16_t units = Read<uint16_t>(contents + 14);
        // A zero would be divided by below, so it is replaced by 1440 units per inch, which makes
        // a unit one twip.
        const double inch = units ? units : 1440;
        windowOrg_ = QPointF(box.left, box.top);
        windowExt_ = QSizeF(double(box.right) - box.left, double(box.bottom) - box.top);
        // A box 2880 units wide at 1440 units per inch is 2 inches, so 2 * 96 = 192 pixels. The
        // box may run backwards: the size drops the sign, but windowExt_ keeps it for the mapping.
        pictureSize_ =
            QSize(int(std::lround(std::fabs(windowExt_.width()) * PixelsPerInch / inch)),
                  int(std::lround(std::fabs(windowExt_.height()) * PixelsPerInch / inch)));
    } else {
        if (!FindWindow(windowOrg_, windowExt_)) Invalid();
        pictureSize_ = QSize(int(std::fabs(windowExt_.width())),
                             int(std::fabs(windowExt_.height())));
    }
    // Rounding can also lead here: a box narrower than half a pixel becomes 0 wide and is refused
    // like an empty one.
    if (pictureSize_.width() <= 0 || pictureSize_.height() <= 0) Invalid();
}

// A plain metafile's size is its window extent: the first extent it sets,
// with the origin set before it.
bool WmfPlayer::FindWindow(QPointF& origin, QSizeF& extent) const {
    const char* at = reinterpret_cast<const char*>(data_) + recordsAt_;
    const char* end = reinterpret_cast<const char*>(data_) + size_;
    while (at < end) {
        const size_t size = U_WMRRECSAFE_get(at, end);
        // A size of 0 means the record does not fit the data. Without this test the walk would
        // stay on the same record for ever.
        if (size == 0) return false;
        const uint8_t type = U_WMRTYPE(at);
        U_POINT16 value{};
        if (type == U_WMR_SETWINDOWORG && U_WMRSETWINDOWORG_get(at, &value))
            origin = PointOf(value);
        // The first extent ends the search, even when it is unusable: a zero in either direction
        // would leave the picture without a size.
        if (type == U_WMR_SETWINDOWEXT && U_WMRSETWINDOWEXT_get(at, &value)) {
            extent = QSizeF(value.x, value.y);
            return value.x != 0 && value.y != 0;
        }
        if (type == U_WMR_EOF) return false;
        at += size;
    }
    return false;
}

void WmfPlayer::Play(QImage& picture) {
    MetafileCanvas canvas(picture, QTransform(),
                          QSizeF(PixelsPerInch / 25.4, PixelsPerInch / 25.4));
    // The canvas lives in this call's frame, so the handlers can use canvas_ only while Play runs.
    canvas_ = &canvas;
    // The starting state stretches the window found by the constructor over the whole picture, for
    // metafiles that set no window of their own. A window 2880 units wide on 192 pixels puts 15
    // units in each pixel.
    canvas.SetMapMode(U_MM_ANISOTROPIC);
    canvas.SetWindowOrg(windowOrg_);
    canvas.SetWindowExt(windowExt_);
    canvas.SetViewportExt(QSizeF(picture.width(), picture.height()));
    const char* at = reinterpret_cast<const char*>(data_) + recordsAt_;
    const char* end = reinterpret_cast<const char*>(data_) + size_;
    const std::vector<Handler>& handlers = Handlers();
    while (at < end) {
        const size_t size = U_WMRRECSAFE_get(at, end);
        // The lower limit ensures that the type can be read and that the walk moves on; the upper
        // one makes size a true bound for the handlers, which test their pointers against it.
        if (size < U_SIZE_METARECORD || size > size_t(end - at)) Invalid();
        const uint8_t type = U_WMRTYPE(at);
        // The end record stops the playing, so bytes after it are not looked at.
        if (type == U_WMR_EOF) return;
        // A type without a handler is stepped over by its size and does not spoil the rest of the
        // picture.
        if (handlers[type]) (this->*handlers[type])(at, uint32_t(size));
        at += size;
    }
    Invalid();  // cut short before its end record
}

const std::vector<WmfPlayer::Handler>& WmfPlayer::Handlers() {
    // Built on the first call and shared by all players; the language lets just one thread build
    // it while others wait.
    static const std::vector<Handler> table = [] {
        // The type is a single byte, so 256 entries let Play index the table without a range
        // check.
        std::vector<Handler> t(256, nullptr);
        for (int type :
             {U_WMR_SETMAPMODE, U_WMR_SETWINDOWORG, U_WMR_SETWINDOWEXT, U_WMR_OFFSETWINDOWORG,
              U_WMR_SCALEWINDOWEXT, U_WMR_SAVEDC, U_WMR_RESTOREDC}) {
            t[type] = &WmfPlayer::Mapping;
        }
        for (int type : {U_WMR_SETBKCOLOR, U_WMR_SETBKMODE, U_WMR_SETPOLYFILLMODE,
                         U_WMR_SETTEXTCOLOR, U_WMR_SETTEXTALIGN, U_WMR_MOVETO}) {
            t[type] = &WmfPlayer::Attribute;
        }
        for (int type : {U_WMR_EXCLUDECLIPRECT, U_WMR_INTERSECTCLIPRECT, U_WMR_OFFSETCLIPRGN,
                         U_WMR_SELECTCLIPREGION}) {
            t[type] = &WmfPlayer::Clipping;
        }
        for (int type : {U_WMR_SELECTOBJECT, U_WMR_DELETEOBJECT}) t[type] = &WmfPlayer::ObjectUse;
        t[U_WMR_CREATEPENINDIRECT] = &WmfPlayer::CreatePen;
        for (int type :
             {U_WMR_CREATEBRUSHINDIRECT, U_WMR_DIBCREATEPATTERNBRUSH, U_WMR_CREATEPATTERNBRUSH}) {
            t[type] = &WmfPlayer::CreateBrush;
        }
        t[U_WMR_CREATEFONTINDIRECT] = &WmfPlayer::CreateFont;
        t[U_WMR_CREATEREGION] = &WmfPlayer::CreateRegion;
        for (int type : {U_WMR_CREATEPALETTE, U_WMR_CREATEBITMAPINDIRECT, U_WMR_CREATEBITMAP}) {
            t[type] = &WmfPlayer::CreateOther;
        }
        for (int type : {U_WMR_LINETO, U_WMR_POLYLINE, U_WMR_POLYGON, U_WMR_POLYPOLYGON}) {
            t[type] = &WmfPlayer::Lines;
        }
        for (int type : {U_WMR_RECTANGLE, U_WMR_ROUNDRECT, U_WMR_ELLIPSE, U_WMR_ARC, U_WMR_CHORD,
                         U_WMR_PIE, U_WMR_SETPIXEL}) {
            t[type] = &WmfPlayer::Shape;
        }
        for (int type : {U_WMR_FILLREGION, U_WMR_PAINTREGION}) t[type] = &WmfPlayer::Region;
        for (int type : {U_WMR_PATBLT, U_WMR_BITBLT, U_WMR_STRETCHBLT, U_WMR_DIBBITBLT,
                         U_WMR_DIBSTRETCHBLT, U_WMR_STRETCHDIB, U_WMR_SETDIBTODEV}) {
            t[type] = &WmfPlayer::Blit;
        }
        for (int type : {U_WMR_TEXTOUT, U_WMR_EXTTEXTOUT}) t[type] = &WmfPlayer::Text;
        return t;
    }();
    return table;
}

// ---- device context ------------------------------------------------------------

// The viewport belongs to the player, which maps the window onto the
// picture, so the viewport records are not played.
void WmfPlayer::Mapping(const char* record, uint32_t) {
    U_POINT16 value{}, other{};
    uint16_t mode = 0;
    int16_t which = 0;
    switch (U_WMRTYPE(record)) {
    case U_WMR_SETMAPMODE:
        Check(U_WMRSETMAPMODE_get(record, &mode));
        // The other modes tie a unit to a pixel or to a physical length and would ignore the
        // window's extent, so the drawing would no longer fill the picture. They are therefore
        // played as anisotropic.
        canvas_->SetMapMode(mode == U_MM_ISOTROPIC ? U_MM_ISOTROPIC : U_MM_ANISOTROPIC);
        break;
    case U_WMR_SETWINDOWORG:
        Check(U_WMRSETWINDOWORG_get(record, &value));
        canvas_->SetWindowOrg(PointOf(value));
        break;
    case U_WMR_SETWINDOWEXT:
        Check(U_WMRSETWINDOWEXT_get(record, &value));
        canvas_->SetWindowExt(QSizeF(value.x, value.y));
        break;
    case U_WMR_OFFSETWINDOWORG:
        Check(U_WMROFFSETWINDOWORG_get(record, &value));
        canvas_->OffsetWindowOrg(PointOf(value));
        break;
    case U_WMR_SCALEWINDOWEXT:
        // libUEMF's reader names its points denominators and numerators but
        // fills them from the record's words (y denominator, y numerator,
        // x denominator, x numerator) as two (numerator, denominator) pairs:
        // the first point is y's pair, the second x's.
        Check(U_WMRSCALEWINDOWEXT_get(record, &value, &other));
        // With y kept and x halved, the record's words are 1, 1, 2, 1. They arrive as value (1, 1)
        // and other (1, 2), and the call passes 1, 2, 1, 1, with x's pair first.
        canvas_->ScaleWindowExt(other.x, other.y, value.x, value.y);
        break;
    case U_WMR_SAVEDC: canvas_->Save(); break;
    case U_WMR_RESTOREDC:
        // The number is signed: by GDI's convention a negative one counts back from the latest
        // saved state, so -1 is the last one saved.
        Check(U_WMRRESTOREDC_get(record, &which));
        canvas_->Restore(which);
        break;
    }
}

void WmfPlayer::Attribute(const char* record, uint32_t) {
    U_COLORREF colour{};
    uint16_t mode = 0;
    U_POINT16 point{};
    switch (U_WMRTYPE(record)) {
    case U_WMR_SETBKCOLOR:
        Check(U_WMRSETBKCOLOR_get(record, &colour));
        canvas_->SetBkColor(ColourOf(colour));
        break;
    case U_WMR_SETTEXTCOLOR:
        Check(U_WMRSETTEXTCOLOR_get(record, &colour));
        canvas_->SetTextColor(ColourOf(colour));
        break;
    // The modes and the alignment go on as the record holds them, since the canvas reads the same
    // numbers by the names in MetafileCodes.h.
    case U_WMR_SETBKMODE:
        Check(U_WMRSETBKMODE_get(record, &mode));
        canvas_->SetBkMode(mode);
        break;
    case U_WMR_SETPOLYFILLMODE:
        Check(U_WMRSETPOLYFILLMODE_get(record, &mode));
        canvas_->SetPolyFillMode(mode);
        break;
    case U_WMR_SETTEXTALIGN:
        Check(U_WMRSETTEXTALIGN_get(record, &mode));
        canvas_->SetTextAlign(mode);
        break;
    case U_WMR_MOVETO:
        Check(U_WMRMOVETO_get(record, &point));
        // Sets the current position, from which a following U_WMR_LINETO record draws its line.
        canvas_->MoveTo(PointOf(point));
        break;
    }
}

void WmfPlayer::Clipping(const char* record, uint32_t) {
    U_RECT16 rect{};
    U_POINT16 point{};
    uint16_t index = 0;
    switch (U_WMRTYPE(record)) {
    case U_WMR_EXCLUDECLIPRECT:
        Check(U_WMREXCLUDECLIPRECT_get(record, &rect));
        canvas_->ExcludeClipRect(BoxOf(rect));
        break;
    case U_WMR_INTERSECTCLIPRECT:
        Check(U_WMRINTERSECTCLIPRECT_get(record, &rect));
        canvas_->IntersectClipRect(BoxOf(rect));
        break;
    case U_WMR_OFFSETCLIPRGN:
        Check(U_WMROFFSETCLIPRGN_get(record, &point));
        canvas_->OffsetClip(PointOf(point));
        break;
    case U_WMR_SELECTCLIPREGION: {
        Check(U_WMRSELECTCLIPREGION_get(record, &index));
        const std::optional<MetafileObject>& slot = Slot(index);
        const auto* region = slot ? std::get_if<MetafileRegion>(&*slot) : nullptr;
        // An empty slot, or one holding something other than a region, passes an empty path. The 5
        // is MetafileCode::RegionCopy, the mode that replaces the clip instead of combining with
        // it.
        canvas_->SelectClip(region ? region->area : QPainterPath(), 5, false);
        break;
    }
    }
}

// ---- objects -------------------------------------------------------------------

std::optional<MetafileObject>& WmfPlayer::Slot(uint16_t index) {
    // A number beyond the table counts as damage and throws, but an empty slot is returned for the
    // caller to test. The reference holds only until Create next grows the table.
    if (index >= objects_.size()) Invalid();
    return objects_[index];
}

// A creating record does not say which number its object gets; the lowest empty slot decides. With
// slots 0 and 2 filled the next object becomes number 1, and later records rely on that.
void WmfPlayer::Create(MetafileObject object) {
    for (std::optional<MetafileObject>& slot : objects_) {
        if (!slot) {
            slot = std::move(object);
            return;
        }
    }
    if (objects_.size() >= MaxObjects) Invalid();
    // Reached when no slot is empty, so the new object's number is the table's old size.
    objects_.emplace_back(std::move(object));
}

void WmfPlayer::ObjectUse(const char* record, uint32_t) {
    uint16_t index = 0;
    if (U_WMRTYPE(record) == U_WMR_SELECTOBJECT) {
        Check(U_WMRSELECTOBJECT_get(record, &index));
        const std::optional<MetafileObject>& slot = Slot(index);
        // Selecting an empty slot changes nothing, so the object selected before stays in use.
        if (slot) canvas_->Select(*slot);
    } else {
        Check(U_WMRDELETEOBJECT_get(record, &index));
        // Emptying the slot hands its number to the next object created; the table does not
        // shrink, so the other numbers keep their meaning.
        Slot(index).reset();
    }
}

void WmfPlayer::CreatePen(const char* record, uint32_t) {
    U_PEN source{};
    Check(U_WMRCREATEPENINDIRECT_get(record, &source));
    MetafilePen pen;
    pen.style = source.Style;
    // The record stores the width as a pair of numbers, of which the first is the width.
    pen.width = source.Widthw[0];
    pen.color = ColourOf(source.Color);
    Create(pen);
}

void WmfPlayer::CreateBrush(const char* record, uint32_t size) {
    MetafileBrush brush;
    const uint8_t type = U_WMRTYPE(record);
    if (type == U_WMR_CREATEBRUSHINDIRECT) {
        const char* data = nullptr;
        Check(U_WMRCREATEBRUSHINDIRECT_get(record, &data));
        // The pointer leads into the record, which may end before a whole U_WLOGBRUSH does, so the
        // length is tested before the copy.
        if (!Inside(record, size, data, sizeof(U_WLOGBRUSH))) Invalid();
        const auto source = Read<U_WLOGBRUSH>(data);
        brush.style = source.Style;
        brush.color = ColourOf(source.Color);
        brush.hatch = source.Hatch;
    } else if (type == U_WMR_DIBCREATEPATTERNBRUSH) {
        uint16_t style = 0, usage = 0;
        const char* bitmap16 = nullptr;
        const char* dib = nullptr;
        Check(U_WMRDIBCREATEPATTERNBRUSH_get(record, &style, &usage, &bitmap16, &dib));
        // Set whether or not the tile can be read: the brush must take its slot in either case, or
        // the objects after it would get the wrong numbers.
        brush.style = U_BS_DIBPATTERNPT;
        // Palette colours are indices into the device context's palette, of which the player keeps
        // no entries, so such a brush stays without a tile.
        if (dib && usage != U_DIB_PAL_COLORS && Inside(record, size, dib, 0)) {
            // The bytes from the bitmap to the record's end are the limit given to the decoder.
            brush.pattern = PackedDibToImage(reinterpret_cast<const unsigned char*>(dib),
                                             size - uint32_t(dib - record));
        }
    } else {
        brush.style = U_BS_PATTERN;  // a device bitmap's pattern: not drawn
    }
    Create(brush);
}

void WmfPlayer::CreateFont(const char* record, uint32_t size) {
    const char* data = nullptr;
    Check(U_WMRCREATEFONTINDIRECT_get(record, &data));
    if (!Inside(record, size, data, U_SIZE_FONT_CORE)) Invalid();
    MetafileFont font;
    // The font starts with five 16-bit numbers: height, width, escapement, orientation and weight,
    // at 0, 2, 4, 6 and 8. One-byte flags follow from 10. Width and orientation are not taken
    // over.
    font.height = Read<int16_t>(data);
    font.escapement = Read<int16_t>(data + 4);
    font.weight = Read<int16_t>(data + 8);
    font.italic = data[10];
    font.underline = data[11];
    font.strikeOut = data[12];
    const char* face = data + U_SIZE_FONT_CORE;
    size_t length = 0;
    // A name may fill all its bytes without a closing zero, or be cut off by the record's end, so
    // each byte is tested for being inside before it is read.
    while (length < U_LF_FACESIZE && Inside(record, size, face, length + 1) && face[length])
        ++length;
    font.face = QString::fromLatin1(face, qsizetype(length));
    Create(font);
}

// A region's area: its scans, each a band of rows holding left-right pairs.
void WmfPlayer::CreateRegion(const char* record, uint32_t size) {
    const char* data = nullptr;
    Check(U_WMRCREATEREGION_get(record, &data));
    if (!Inside(record, size, data, U_SIZE_REGION)) Invalid();
    MetafileRegion region;
    // A scan: its count, top and bottom, the count's edges, the count again.
    constexpr size_t edgesAt = offsetof(U_SCAN, ScanLines), word = sizeof(uint16_t);
    const int16_t scans = Read<int16_t>(data + offsetof(U_REGION, sCount));
    const char* scan = data + U_SIZE_REGION;
    // A scan that does not fit ends the loop, and the region keeps the scans read so far instead
    // of the whole file being refused.
    for (int16_t i = 0; i < scans && Inside(record, size, scan, edgesAt); ++i) {
        const uint16_t count = Read<uint16_t>(scan + offsetof(U_SCAN, count));
        const double top = Read<int16_t>(scan + offsetof(U_SCAN, top));
        const double bottom = Read<int16_t>(scan + offsetof(U_SCAN, bottom));
        // The size depends on the count: two edges take 6 + 2 * 2 + 2 = 12 bytes, the last two
        // being the repeated count.
        const uint64_t scanSize = edgesAt + word * uint64_t(count) + word;
        if (!Inside(record, size, scan, scanSize)) break;
        // Edges are used in pairs; the test on j + 1 leaves out a last edge that has no partner.
        for (uint16_t j = 0; j + 1 < count; j += 2) {
            const double left = Read<int16_t>(scan + edgesAt + word * j);
            const double right = Read<int16_t>(scan + edgesAt + word * (j + 1));
            region.area.addRect(QRectF(QPointF(left, top), QPointF(right, bottom)).normalized());
        }
        scan += scanSize;
    }
    // Without scans the region is its bounding rectangle alone.
    if (scans <= 0) {
        region.area.addRect(BoxOf(Read<U_RECT16>(data + offsetof(U_REGION, sRect))).normalized());
    }
    Create(region);
}

// Palettes and device bitmaps hold a slot and draw nothing.
void WmfPlayer::CreateOther(const char*, uint32_t) {
    // The empty object still has to be stored, since leaving it out would move later objects to
    // lower numbers than the records expect.
    Create(MetafileOther{});
}

// ---- drawing -------------------------------------------------------------------

void WmfPlayer::Lines(const char* record, uint32_t size) {
    const uint8_t type = U_WMRTYPE(record);
    if (type == U_WMR_LINETO) {
        U_POINT16 point{};
        Check(U_WMRLINETO_get(record, &point));
        canvas_->LineTo(PointOf(point));
    } else if (type == U_WMR_POLYPOLYGON) {
        uint16_t figures = 0;
        const uint16_t* counts = nullptr;
        const char* points = nullptr;
        // The figure count follows the record's header, their lengths follow it.
        constexpr size_t lengthsAt = U_SIZE_METARECORD + sizeof(uint16_t);
        // The count and the lengths it announces are measured before libUEMF follows them: three
        // figures need 2 + 3 * 2 = 8 bytes after the header.
        if (size < lengthsAt) Invalid();
        const uint16_t declared = Read<uint16_t>(record + U_SIZE_METARECORD);
        if (lengthsAt + sizeof(uint16_t) * uint64_t(declared) > size) Invalid();
        Check(U_WMRPOLYPOLYGON_get(record, &figures, &counts, &points));
        const char* countsAt = reinterpret_cast<const char*>(counts);
        if (!Inside(record, size, countsAt, sizeof(uint16_t) * uint64_t(figures)) ||
            !Inside(record, size, points, 0))
            Invalid();
        // The points fill the rest of the record.
        const uint64_t room = (size - uint64_t(points - record)) / sizeof(U_POINT16);
        std::vector<QPolygonF> polygons;
        // Figures of 3 and 4 points need seven points, 28 bytes. With less room ReadFigures gives
        // false and nothing of the record is drawn; bytes left over are ignored.
        if (!ReadFigures<U_POINT16, uint16_t>(countsAt, figures, points, room, polygons)) Invalid();
        canvas_->PolyPolygon(polygons);
    } else {
        uint16_t count = 0;
        const char* points = nullptr;
        Check(type == U_WMR_POLYLINE ? U_WMRPOLYLINE_get(record, &count, &points)
                                     : U_WMRPOLYGON_get(record, &count, &points));
        // The count comes from the record itself, so the points it promises must fit before
        // ReadPoints copies them.
        if (!Inside(record, size, points, sizeof(U_POINT16) * uint64_t(count))) Invalid();
        if (type == U_WMR_POLYLINE) canvas_->Polyline(ReadPoints<U_POINT16>(points, count));
        else canvas_->Polygon(ReadPoints<U_POINT16>(points, count));
    }
}

void WmfPlayer::Shape(const char* record, uint32_t) {
    U_RECT16 rect{};
    U_POINT16 start{}, end{};
    int16_t width = 0, height = 0;
    U_COLORREF colour{};
    // These records hold fixed fields that libUEMF copies out, so there is no pointer to test with
    // Inside and the record's size goes unused.
    switch (U_WMRTYPE(record)) {
    case U_WMR_RECTANGLE:
        Check(U_WMRRECTANGLE_get(record, &rect));
        canvas_->Rectangle(BoxOf(rect));
        break;
    case U_WMR_ELLIPSE:
        Check(U_WMRELLIPSE_get(record, &rect));
        canvas_->Ellipse(BoxOf(rect));
        break;
    case U_WMR_ROUNDRECT:
        Check(U_WMRROUNDRECT_get(record, &width, &height, &rect));
        canvas_->RoundRect(BoxOf(rect), QSizeF(width, height));
        break;
    // The start and end points of arcs, chords and pies need not lie on the ellipse: in GDI they
    // give the directions from its centre in which the curve begins and ends.
    case U_WMR_ARC:
        Check(U_WMRARC_get(record, &start, &end, &rect));
        canvas_->Arc(BoxOf(rect), PointOf(start), PointOf(end));
        break;
    case U_WMR_CHORD:
        Check(U_WMRCHORD_get(record, &start, &end, &rect));
        canvas_->Chord(BoxOf(rect), PointOf(start), PointOf(end));
        break;
    case U_WMR_PIE:
        Check(U_WMRPIE_get(record, &start, &end, &rect));
        canvas_->Pie(BoxOf(rect), PointOf(start), PointOf(end));
        break;
    case U_WMR_SETPIXEL:
        Check(U_WMRSETPIXEL_get(record, &colour, &start));
        canvas_->SetPixel(PointOf(start), ColourOf(colour));
        break;
    }
}

void WmfPlayer::Region(const char* record, uint32_t) {
    uint16_t regionIndex = 0, brushIndex = 0;
    if (U_WMRTYPE(record) == U_WMR_FILLREGION) {
        Check(U_WMRFILLREGION_get(record, &regionIndex, &brushIndex));
    } else {
        Check(U_WMRPAINTREGION_get(record, &regionIndex));
    }
    const std::optional<MetafileObject>& region = Slot(regionIndex);
    // A number beyond the table has already thrown in Slot; an empty slot or another kind of
    // object merely draws nothing.
    if (!region || !std::holds_alternative<MetafileRegion>(*region)) return;
    const QPainterPath& area = std::get<MetafileRegion>(*region).area;
    // Painting uses the brush selected in the canvas, so it must return here: its record names no
    // brush, and brushIndex is still 0, which would pick slot 0.
    if (U_WMRTYPE(record) == U_WMR_PAINTREGION) {
        canvas_->PaintRegion(area);
        return;
    }
    const std::optional<MetafileObject>& brush = Slot(brushIndex);
    if (brush && std::holds_alternative<MetafileBrush>(*brush)) {
        // The brush comes straight from the table and is not selected, so the canvas keeps its
        // current one.
        canvas_->FillRegion(area, std::get<MetafileBrush>(*brush));
    }
}

// ---- bitmaps and text ----------------------------------------------------------

void WmfPlayer::Blit(const char* record, uint32_t size) {
    U_POINT16 dst{}, extent{}, src{}, srcExtent{};
    // These defaults matter for records that lack the field: U_WMR_SETDIBTODEV names no raster
    // operation and is a plain copy, and the two DIB blits name no colour usage.
    uint32_t rop = U_SRCCOPY;
    uint16_t usage = U_DIB_RGB_COLORS, scans = 0, firstScan = 0;
    const char* dib = nullptr;
    const char* deviceBits = nullptr;
    U_BITMAP16 deviceBitmap{};
    const uint8_t type = U_WMRTYPE(record);
    switch (type) {
    case U_WMR_PATBLT: Check(U_WMRPATBLT_get(record, &dst, &extent, &rop)); break;
    case U_WMR_BITBLT:
        Check(U_WMRBITBLT_get(record, &dst, &extent, &src, &rop, &deviceBitmap, &deviceBits));
        break;
    case U_WMR_STRETCHBLT:
        Check(U_WMRSTRETCHBLT_get(record, &dst, &extent, &src, &srcExtent, &rop, &deviceBitmap,
                                  &deviceBits));
        break;
    case U_WMR_DIBBITBLT:
        Check(U_WMRDIBBITBLT_get(record, &dst, &extent, &src, &rop, &dib));
        // This record copies without scaling and gives one size, which serves for the source too.
        srcExtent = extent;
        break;
    case U_WMR_DIBSTRETCHBLT:
        Check(U_WMRDIBSTRETCHBLT_get(record, &dst, &extent, &src, &srcExtent, &rop, &dib));
        break;
    case U_WMR_STRETCHDIB:
        Check(U_WMRSTRETCHDIB_get(record, &dst, &extent, &src, &srcExtent, &usage, &rop, &dib));
        break;
    case U_WMR_SETDIBTODEV:
        Check(U_WMRSETDIBTODEV_get(record, &dst, &extent, &src, &usage, &scans, &firstScan, &dib));
        srcExtent = extent;
        break;
    }
    const QRectF dest(PointOf(dst), QSizeF(extent.x, extent.y));
    // Tested before dib, which is null for these records as well; otherwise their picture would be
    // replaced by a pattern fill.
    if (deviceBits) return;  // a device-dependent bitmap: not drawn
    // Blit records may come without a bitmap, and then, like U_WMR_PATBLT, they work on the
    // destination alone.
    if (!dib) {
        canvas_->PatBlt(dest, rop);
        return;
    }
    // The 16 bytes take in the header's height at offset 8, which is read further down.
    if (usage == U_DIB_PAL_COLORS || !Inside(record, size, dib, 16)) return;
    const QImage image = PackedDibToImage(reinterpret_cast<const unsigned char*>(dib),
                                          size - uint32_t(dib - record));
    if (image.isNull()) return;
    QRectF source(PointOf(src), QSizeF(std::abs(srcExtent.x), std::abs(srcExtent.y)));
    // These two count the source of a bottom-up bitmap from its bottom row.
    const bool fromBottom = type == U_WMR_STRETCHDIB || type == U_WMR_SETDIBTODEV;
    // A positive height marks a bottom-up bitmap. In an image of 100 rows, a source at 10 with 20
    // rows has its bottom at 30, so its top moves to 100 - 30 = 70.
    if (fromBottom && Read<int32_t>(dib + 8) > 0) source.moveTop(image.height() - source.bottom());
    canvas_->Bitmap(dest, image, source, rop);
}

void WmfPlayer::Text(const char* record, uint32_t size) {
    U_POINT16 at{};
    int16_t length = 0;
    uint16_t options = 0;
    const char* string = nullptr;
    const int16_t* advances = nullptr;
    U_RECT16 rect{};
    std::optional<QRectF> box;
    // libUEMF trusts the string's length here: it must fit the record first.
    const bool plain = U_WMRTYPE(record) == U_WMR_TEXTOUT;
    // The fixed fields before the string: header, length and position make 12 bytes, and the
    // options of the extended record make 14.
    if (size < (plain ? 12u : 14u)) Invalid();
    const uint64_t declared = Read<uint16_t>(record + (plain ? 6 : 10));
    // The rectangle's eight bytes are present only when the options ask for an opaque or clipped
    // box, and they move the string along.
    const bool hasBox = !plain && (Read<uint16_t>(record + 12) & (U_ETO_OPAQUE | U_ETO_CLIPPED));
    const uint64_t fixed = plain ? 12 : 14 + (hasBox ? 8 : 0);
    // Strings are padded to an even length: five characters after a box need 14 + 8 + 5 + 1 = 28
    // bytes.
    if (fixed + declared + (declared & 1) > size) Invalid();
    if (plain) {
        Check(U_WMRTEXTOUT_get(record, &at, &length, &string));
    } else {
        Check(U_WMREXTTEXTOUT_get(record, &at, &length, &options, &string, &advances, &rect));
        if (options & (U_ETO_OPAQUE | U_ETO_CLIPPED)) box = BoxOf(rect);
    }
    // The length is signed here but was read unsigned above: 40000 could fit a long record, yet it
    // turns negative and is refused.
    if (length < 0 || !Inside(record, size, string, uint64_t(length))) Invalid();
    std::vector<double> dx;
    const char* dxAt = reinterpret_cast<const char*>(advances);
    // The advances are optional. When the record has no room for one per character the list stays
    // empty and the text is still drawn.
    if (advances && Inside(record, size, dxAt, 2 * uint64_t(length))) {
        for (int16_t i = 0; i < length; ++i) dx.push_back(Read<int16_t>(dxAt + 2 * i));
    }
    // Latin-1 makes one character of each byte, so dx[i] belongs to character i. A plain record
    // passes options 0 and no box.
    canvas_->Text(PointOf(at), QString::fromLatin1(string, length), options, box, dx);
}
