// Metafile pictures: small metafiles made here with libUEMF's record makers,
// checked by the pixels they produce, and the damaged files that must be
// refused with "Metafile is not valid".
#include <gtest/gtest.h>

#include <uemf.h>
#include <uwmf.h>

#include <QImage>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "pictures/MetafileDecoder.h"
#include "system/Exceptions.h"
#include "tests/common/ThrowsError.h"
#include "tools/make-content/EmfWriter.h"
#include "tools/make-content/WmfWriter.h"

namespace {

using Bytes = std::vector<unsigned char>;

const U_COLORREF Red = colorref3_set(255, 0, 0);
const U_COLORREF Green = colorref3_set(0, 255, 0);
const U_COLORREF Blue = colorref3_set(0, 0, 255);
const U_COLORREF Black = colorref3_set(0, 0, 0);

U_RECTL Rect(int left, int top, int right, int bottom) {
    return U_RECTL{left, top, right, bottom};
}
// The casts drop the upper bits silently, so coordinates have to stay within -32768 to 32767; the
// largest used here is 1440.
U_RECT16 Rect16(int left, int top, int right, int bottom) {
    return U_RECT16{int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
}

// ---- makers of EMF records ---------------------------------------------------

void EmfBrush(EmfWriter& emf, U_COLORREF colour) {
    // An EMF create record names the slot it fills, so the writer's number goes into both the
    // create and the select record. Only the selection makes the brush current.
    const uint32_t slot = emf.NewObject();
    emf.Add(U_EMRCREATEBRUSHINDIRECT_set(slot, logbrush_set(U_BS_SOLID, colour, 0)));
    emf.Add(U_EMRSELECTOBJECT_set(slot));
}

void EmfPen(EmfWriter& emf, uint32_t style, int width, U_COLORREF colour) {
    const uint32_t slot = emf.NewObject();
    emf.Add(U_EMRCREATEPEN_set(slot, logpen_set(style, point32_set(width, 0), colour)));
    emf.Add(U_EMRSELECTOBJECT_set(slot));
}

void EmfText(EmfWriter& emf, int x, int y, const char* text) {
    uint16_t* face = U_Utf8ToUtf16le("Arial", 0, nullptr);
    // A negative height asks for letters 20 units high, not counting the leading; 400 is the
    // normal weight. The structure holds the face name in its own array, so the converted text can
    // be freed beforehand or right after, but not before this call.
    const U_LOGFONT font = logfont_set(-20, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, face);
    std::free(face);
    const uint32_t slot = emf.NewObject();
    emf.Add(U_EMREXTCREATEFONTINDIRECTW_set(slot, reinterpret_cast<const char*>(&font), nullptr));
    emf.Add(U_EMRSELECTOBJECT_set(slot));
    emf.Add(U_EMRSETTEXTCOLOR_set(Black));
    emf.Add(U_EMRSETBKMODE_set(U_TRANSPARENT));
    size_t length = 0;
    uint16_t* string = U_Utf8ToUtf16le(text, 0, &length);
    uint32_t* dx = dx_set(-20, 400, uint32_t(length));
    char* emrtext = emrtext_set(point32_set(x, y), uint32_t(length), 2, string, U_ETO_NONE,
                                U_RCL_DEF, dx);
    emf.Add(U_EMREXTTEXTOUTW_set(U_RCL_DEF, U_GM_COMPATIBLE, 1, 1,
                                 reinterpret_cast<PU_EMRTEXT>(emrtext)));
    std::free(emrtext);
    std::free(dx);
    std::free(string);
}

// A 2 x 2 bitmap, bottom-up: red and green on top, blue and yellow below.
struct Quads {
    PU_BITMAPINFO info = bitmapinfo_set(bitmapinfoheader_set(2, 2, 1, 24, U_BI_RGB, 16, 0, 0, 0, 0),
                                        nullptr);
    // A row is 2 x 3 bytes filled up to a multiple of 4, so 8 bytes, and two rows make the 16
    // passed as the size. The bottom row comes first: 255 0 0 is blue, 0 255 255 yellow, then two
    // bytes of padding.
    char pixels[16] = {char(255), 0,         0,         0,
                       char(255), char(255), 0,         0,  // blue, yellow (BGR)
                       0,         0,         char(255), 0,
                       char(255), 0,         0,         0};  // red, green
    // Frees what bitmapinfo_set allocated. A copy would share the pointer and free it twice, so
    // the cases capture the one object by reference.
    ~Quads() { std::free(info); }
};

Bytes EmfOf(int width, int height, const std::function<void(EmfWriter&)>& draw) {
    EmfWriter emf(width, height);
    draw(emf);
    return emf.Finish();
}

// ---- makers of WMF records -----------------------------------------------------

void WmfBrush(WmfWriter& wmf, U_COLORREF colour, uint16_t slot) {
    // A WMF create record carries no slot number: the object goes into the lowest free slot. The
    // caller therefore passes the count of objects made before, as in pen 0, brush 1; a wrong
    // number would select another object.
    wmf.NewObject();
    wmf.Add(U_WMRCREATEBRUSHINDIRECT_set(U_WLOGBRUSH_set(U_BS_SOLID, colour, 0)));
    wmf.Add(U_WMRSELECTOBJECT_set(slot));
}

void WmfNullPen(WmfWriter& wmf, uint16_t slot) {
    wmf.NewObject();
    wmf.Add(U_WMRCREATEPENINDIRECT_set(U_PEN_set(U_PS_NULL, 0, Black)));
    wmf.Add(U_WMRSELECTOBJECT_set(slot));
}

// Zeros for all three make a plain file, whose size has to come from its window records. Otherwise
// the pixel size is units / unitsPerInch x 96: 1440 x 720 at 1440 gives 96 x 48.
Bytes WmfOf(int width, int height, int unitsPerInch, const std::function<void(WmfWriter&)>& draw) {
    WmfWriter wmf(width, height, unitsPerInch);
    draw(wmf);
    return wmf.Finish();
}

// ---- pixel checks --------------------------------------------------------------

// What one case expects of the picture: a pixel's colour, a transparent
// pixel, or drawing inside an area and nowhere else.
struct Expect {
    enum Kind { Colour, Clear, OnlyInside } kind;
    QRect area;  // a single pixel for Colour and Clear
    QColor colour;
};

Expect PixelIs(int x, int y, QColor colour) {
    return {Expect::Colour, QRect(x, y, 1, 1), colour};
}
Expect ClearAt(int x, int y) {
    return {Expect::Clear, QRect(x, y, 1, 1), {}};
}
Expect DrawnOnlyIn(QRect area) {
    return {Expect::OnlyInside, area, {}};
}

void CheckPicture(const QImage& picture, const Expect& expect) {
    const QPoint at = expect.area.topLeft();
    switch (expect.kind) {
    case Expect::Colour:
        // QColor(QRgb) drops the alpha, and the colours are compared exactly, so test points
        // belong inside flat areas, away from edges where colours may blend.
        EXPECT_EQ(QColor(picture.pixel(at)), expect.colour) << "at " << at.x() << "," << at.y();
        break;
    case Expect::Clear:
        EXPECT_EQ(qAlpha(picture.pixel(at)), 0) << "at " << at.x() << "," << at.y();
        break;
    case Expect::OnlyInside: {
        int inside = 0, outside = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (qAlpha(picture.pixel(x, y)) == 0) continue;
                ++(expect.area.contains(x, y) ? inside : outside);
            }
        }
        // Keeps an empty picture from passing: drawing no text at all would also leave nothing
        // outside the area.
        EXPECT_GT(inside, 20);
        EXPECT_EQ(outside, 0);
        break;
    }
    }
}

struct DrawCase {
    const char* name;
    Bytes file;
    QSize size;
    std::vector<Expect> expects;
};

TEST(MetafileDecoderTest, DrawsShapesTextAndBitmaps) {
    Quads quads;
    const DrawCase cases[] = {
        {.name = "emf filled ellipse",
         .file = EmfOf(100, 80,
                       [](EmfWriter& emf) {
                           // No pen, so only the fill shows. The ellipse has its centre at (50,
                           // 40) and radii 40 and 30; (13, 13) lies in its box but outside the
                           // curve, which tells an ellipse from a rectangle.
                           EmfPen(emf, U_PS_NULL, 0, Black);
                           EmfBrush(emf, Red);
                           emf.Add(U_EMRELLIPSE_set(Rect(10, 10, 90, 70)));
                       }),
         .size = {100, 80},
         .expects = {PixelIs(50, 40, Qt::red), ClearAt(2, 2), ClearAt(13, 13), ClearAt(95, 40)}},
        {.name = "emf rectangle edge",
         .file = EmfOf(100, 80,
                       [](EmfWriter& emf) {
                           EmfPen(emf, U_PS_SOLID, 3, Blue);
                           EmfBrush(emf, Green);
                           emf.Add(U_EMRRECTANGLE_set(Rect(20, 20, 80, 60)));
                       }),
         .size = {100, 80},
         .expects = {PixelIs(20, 40, Qt::blue), PixelIs(50, 20, Qt::blue),
                     PixelIs(50, 40, Qt::green), ClearAt(15, 40), ClearAt(85, 40)}},
        {.name = "emf text inside its box",
         .file = EmfOf(200, 60, [](EmfWriter& emf) { EmfText(emf, 10, 10, "Nirra"); }),
         .size = {200, 60},
         .expects = {DrawnOnlyIn(QRect(9, 9, 150, 27))}},
        {.name = "emf window mapped to the viewport",
         .file = EmfOf(100, 100,
                       [](EmfWriter& emf) {
                           // The anisotropic mode comes first, since a fixed mode ignores the
                           // extents. 1000 units over 100 pixels is 10 units a pixel, so the
                           // rectangle to 500 fills the top left quarter, up to pixel 50.
                           emf.Add(U_EMRSETMAPMODE_set(U_MM_ANISOTROPIC));
                           emf.Add(U_EMRSETWINDOWEXTEX_set(sizel_set(1000, 1000)));
                           emf.Add(U_EMRSETVIEWPORTEXTEX_set(sizel_set(100, 100)));
                           EmfPen(emf, U_PS_NULL, 0, Black);
                           EmfBrush(emf, Red);
                           emf.Add(U_EMRRECTANGLE_set(Rect(0, 0, 500, 500)));
                       }),
         .size = {100, 100},
         .expects = {PixelIs(25, 25, Qt::red), ClearAt(75, 75), ClearAt(25, 75)}},
        {.name = "emf pie, a quarter from three o'clock to twelve",
         .file = EmfOf(100, 100,
                       [](EmfWriter& emf) {
                           EmfPen(emf, U_PS_NULL, 0, Black);
                           EmfBrush(emf, Blue);
                           // The rays run from the centre (50, 50) through (100, 50) and (50, 0),
                           // counter-clockwise by default, which leaves the top right quarter.
                           // Both blue points lie on the centre's side of the line joining the ray
                           // ends, so a chord drawn instead of a pie would miss them.
                           emf.Add(U_EMRPIE_set(Rect(0, 0, 100, 100), point32_set(100, 50),
                                                point32_set(50, 0)));
                       }),
         .size = {100, 100},
         .expects = {PixelIs(70, 30, Qt::blue), PixelIs(52, 48, Qt::blue), ClearAt(30, 30),
                     ClearAt(70, 70)}},
        {.name = "emf clip rectangle, then undone by restore",
         .file = EmfOf(100, 100,
                       [](EmfWriter& emf) {
                           EmfPen(emf, U_PS_NULL, 0, Black);
                           // The null pen is selected before the save and so outlives the restore;
                           // the clip and the red brush come after it and are undone.
                           emf.Add(U_EMRSAVEDC_set());
                           emf.Add(U_EMRINTERSECTCLIPRECT_set(Rect(0, 0, 50, 100)));
                           EmfBrush(emf, Red);
                           emf.Add(U_EMRRECTANGLE_set(Rect(0, 0, 100, 50)));
                           // -1 means the latest save. The point (75, 80) shows both effects: the
                           // right half can be drawn on again, and the brush is the default white
                           // one.
                           emf.Add(U_EMRRESTOREDC_set(-1));
                           emf.Add(U_EMRRECTANGLE_set(Rect(0, 60, 100,
                                                           100)));  // the restored brush: white
                       }),
         .size = {100, 100},
         .expects = {PixelIs(25, 25, Qt::red), ClearAt(75, 25), PixelIs(75, 80, Qt::white)}},
        {.name = "emf holes cut from the clip, then moved",
         .file = EmfOf(100, 100,
                       [](EmfWriter& emf) {
                           EmfPen(emf, U_PS_NULL, 0, Black);
                           EmfBrush(emf, Red);
                           // Moved down by 40, this hole covers rows 50 to 70, and the next one
                           // ends at row 60 instead of 20. Hence (20, 60) and (90, 50) are clear
                           // and (90, 70) is red.
                           emf.Add(U_EMREXCLUDECLIPRECT_set(Rect(10, 10, 30, 30)));
                           emf.Add(U_EMREXCLUDECLIPRECT_set(Rect(80, -50, 200, 20)));
                           emf.Add(U_EMROFFSETCLIPRGN_set(point32_set(0, 40)));
                           emf.Add(U_EMRRECTANGLE_set(Rect(0, 0, 100, 100)));
                           // The whole clip moves: its top 40 rows now lie above it.
                       }),
         .size = {100, 100},
         .expects = {ClearAt(20, 60), ClearAt(90, 50), ClearAt(20, 20), ClearAt(60, 10),
                     PixelIs(90, 70, Qt::red), PixelIs(50, 50, Qt::red)}},
        {.name = "emf filled path",
         .file = EmfOf(100, 100,
                       [](EmfWriter& emf) {
                           EmfBrush(emf, Blue);
                           // Between begin and end the polygon is gathered into the path and not
                           // drawn. Filling the path then uses the brush alone, so no null pen is
                           // needed to keep an outline away.
                           emf.Add(U_EMRBEGINPATH_set());
                           const U_POINTL triangle[] = {{10, 90}, {50, 10}, {90, 90}};
                           emf.Add(U_EMRPOLYGON_set(U_RCL_DEF, 3, triangle));
                           emf.Add(U_EMRENDPATH_set());
                           emf.Add(U_EMRFILLPATH_set(U_RCL_DEF));
                       }),
         .size = {100, 100},
         .expects = {PixelIs(50, 70, Qt::blue), ClearAt(15, 20), ClearAt(85, 20)}},
        {.name = "emf stretched bitmap",
         .file = EmfOf(60, 60,
                       [&quads](EmfWriter& emf) {
                           // Stretched from 2 x 2 to 40 x 40 at (10, 10), each bitmap pixel covers
                           // 20 x 20. The rows are stored from the bottom up, so red and green
                           // have to come out on top.
                           emf.Add(U_EMRSTRETCHDIBITS_set(U_RCL_DEF, point32_set(10, 10),
                                                          point32_set(40, 40), point32_set(0, 0),
                                                          point32_set(2, 2), U_DIB_RGB_COLORS,
                                                          U_SRCCOPY, quads.info, 16, quads.pixels));
                       }),
         .size = {60, 60},
         .expects = {PixelIs(15, 15, Qt::red), PixelIs(45, 15, Qt::green),
                     PixelIs(15, 45, Qt::blue), PixelIs(45, 45, Qt::yellow), ClearAt(5, 5),
                     ClearAt(55, 55)}},
        {.name = "emf part of a bottom-up bitmap, counted from its bottom row",
         .file = EmfOf(60, 60,
                       [&quads](EmfWriter& emf) {
                           // The source is the single pixel (1, 0). Row 0 is the bottom row here,
                           // so it is yellow and fills the whole target; counting from the top
                           // would give green.
                           emf.Add(U_EMRSTRETCHDIBITS_set(U_RCL_DEF, point32_set(10, 10),
                                                          point32_set(40, 40), point32_set(1, 0),
                                                          point32_set(1, 1), U_DIB_RGB_COLORS,
                                                          U_SRCCOPY, quads.info, 16, quads.pixels));
                       }),
         .size = {60, 60},
         .expects = {PixelIs(15, 15, Qt::yellow), PixelIs(45, 45, Qt::yellow), ClearAt(5, 5)}},
        {.name = "emf unknown record skipped",
         .file = EmfOf(40, 40,
                       [](EmfWriter& emf) {
                           // Type 200 and size 12, both little-endian, then four bytes of data.
                           // The reader has to step over the record by its size; the green
                           // rectangle behind it shows that reading went on at the right place.
                           emf.AddBytes({200, 0, 0, 0, 12, 0, 0, 0, 1, 2, 3, 4});
                           EmfBrush(emf, Green);
                           emf.Add(U_EMRRECTANGLE_set(Rect(0, 0, 40, 40)));
                       }),
         .size = {40, 40},
         .expects = {PixelIs(20, 20, Qt::green)}},
        {.name = "placeable wmf at 96 dpi",
         .file = WmfOf(1440, 720, 1440,
                       [](WmfWriter& wmf) {
                           WmfNullPen(wmf, 0);
                           WmfBrush(wmf, Red, 1);
                           wmf.Add(U_WMRELLIPSE_set(Rect16(0, 0, 1440, 720)));
                       }),
         .size = {96, 48},
         .expects = {PixelIs(48, 24, Qt::red), ClearAt(1, 1), ClearAt(94, 46)}},
        {.name = "plain wmf sized by its window",
         .file = WmfOf(0, 0, 0,
                       [](WmfWriter& wmf) {
                           // With no placeable header the window gives the size, one pixel a unit.
                           // The origin (100, 100) becomes pixel (0, 0), so the rectangle to (200,
                           // 150) ends at pixel (100, 50).
                           wmf.Add(U_WMRSETMAPMODE_set(U_MM_ANISOTROPIC));
                           wmf.Add(U_WMRSETWINDOWORG_set(point16_set(100, 100)));
                           wmf.Add(U_WMRSETWINDOWEXT_set(point16_set(200, 100)));
                           WmfNullPen(wmf, 0);
                           WmfBrush(wmf, Green, 1);
                           wmf.Add(U_WMRRECTANGLE_set(Rect16(100, 100, 200, 150)));
                       }),
         .size = {200, 100},
         .expects = {PixelIs(50, 25, Qt::green), ClearAt(150, 25), ClearAt(50, 75)}},
        {.name = "wmf window extent scaled by numerators over denominators",
         .file = WmfOf(1440, 1440, 1440,
                       [](WmfWriter& wmf) {
                           // Denominators, then numerators: the extent becomes 2880 x 5760.
                           wmf.Add(U_WMRSCALEWINDOWEXT_set(point16_set(1, 1), point16_set(2, 4)));
                           WmfNullPen(wmf, 0);
                           WmfBrush(wmf, Red, 1);
                           // 1440 of 2880 units is half of the 96 pixels across, 1440 of 5760 a
                           // quarter of them down: 48 x 24. With the factors taken the other way
                           // round the extent would shrink and the rectangle would fill the
                           // picture.
                           wmf.Add(U_WMRRECTANGLE_set(Rect16(0, 0, 1440, 1440)));
                       }),
         .size = {96, 96},
         .expects = {PixelIs(40, 20, Qt::red), ClearAt(40, 30), ClearAt(56, 10)}},
        {.name = "wmf restore to the latest save counted from the first",
         .file = WmfOf(1440, 1440, 1440,
                       [](WmfWriter& wmf) {
                           WmfNullPen(wmf, 0);
                           WmfBrush(wmf, Green, 1);
                           // The first save holds the green brush, the second the blue one, and
                           // red is current at the restore. Going back to the wrong save would
                           // show green, not going back at all red.
                           wmf.Add(U_WMRSAVEDC_set());
                           WmfBrush(wmf, Blue, 2);
                           wmf.Add(U_WMRSAVEDC_set());
                           WmfBrush(wmf, Red, 3);
                           wmf.Add(U_WMRRESTOREDC_set(2));  // back to the blue brush
                           wmf.Add(U_WMRRECTANGLE_set(Rect16(0, 0, 1440, 1440)));
                       }),
         .size = {96, 96},
         .expects = {PixelIs(48, 48, Qt::blue)}},
        {.name = "wmf text inside its box",
         .file = WmfOf(0, 0, 0,
                       [](WmfWriter& wmf) {
                           wmf.Add(U_WMRSETWINDOWEXT_set(point16_set(200, 60)));
                           // U_FONT_set returns an allocated block, unlike logfont_set with its
                           // plain value, so it is freed once the create record has been made from
                           // it.
                           U_FONT* font = U_FONT_set(-20, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0,
                                                     const_cast<char*>("Arial"));
                           wmf.NewObject();
                           wmf.Add(U_WMRCREATEFONTINDIRECT_set(font));
                           std::free(font);
                           wmf.Add(U_WMRSELECTOBJECT_set(0));
                           wmf.Add(U_WMRSETBKMODE_set(U_TRANSPARENT));
                           wmf.Add(U_WMRTEXTOUT_set(point16_set(10, 10),
                                                    const_cast<char*>("Nirra")));
                       }),
         .size = {200, 60},
         .expects = {DrawnOnlyIn(QRect(9, 9, 150, 27))}},
        {.name = "wmf stretched bitmap",
         .file = WmfOf(0, 0, 0,
                       [&quads](WmfWriter& wmf) {
                           wmf.Add(U_WMRSETWINDOWEXT_set(point16_set(60, 60)));
                           wmf.Add(U_WMRSTRETCHDIB_set(point16_set(10, 10), point16_set(40, 40),
                                                       point16_set(0, 0), point16_set(2, 2),
                                                       U_DIB_RGB_COLORS, U_SRCCOPY, quads.info, 16,
                                                       quads.pixels));
                       }),
         .size = {60, 60},
         .expects = {PixelIs(15, 15, Qt::red), PixelIs(45, 45, Qt::yellow), ClearAt(5, 5)}},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        QImage picture;
        try {
            picture = DecodeMetafile(c.file.data(), c.file.size());
        } catch (const Exception& error) {
            ADD_FAILURE() << error.Message();
            continue;
        }
        // Ends the whole test on a wrong size, because the expectations name pixels that might lie
        // outside the picture.
        ASSERT_EQ(picture.size(), c.size);
        // An image without alpha reports 255 for each pixel, so the checks for clear pixels depend
        // on this.
        EXPECT_TRUE(picture.hasAlphaChannel());
        for (const Expect& expect : c.expects) CheckPicture(picture, expect);
    }
}

// Where record `index` (0 is the header) begins.
size_t EmfRecordAt(const Bytes& file, int index) {
    // Bytes 4 to 7 of an EMF record hold its size in bytes, type and size fields included. memcpy
    // copes with any alignment but takes the bytes as they lie, which needs a little-endian
    // machine. Nothing checks the end, so index has to name an existing record.
    size_t at = 0;
    for (int i = 0; i < index; ++i) {
        uint32_t size = 0;
        std::memcpy(&size, file.data() + at + 4, 4);
        at += size;
    }
    return at;
}

// For placeable files only. Unlike in EmfRecordAt, index 0 is the first record after the headers.
// A WMF record begins with its size in 16-bit words: a rectangle's 7 words move the position by 14
// bytes.
size_t WmfRecordAt(const Bytes& file, int index) {
    size_t at = 22 + 18;  // the placeable header and the header
    for (int i = 0; i < index; ++i) {
        uint32_t words = 0;
        std::memcpy(&words, file.data() + at, 4);
        at += 2 * size_t(words);
    }
    return at;
}

// Works on a copy, so one good file serves many cases. The first width bytes of value are written
// as they lie in memory, the low ones on a little-endian machine. Width is at most 4, and at +
// width has to stay inside the file.
Bytes Patched(Bytes file, size_t at, uint32_t value, size_t width) {
    std::memcpy(file.data() + at, &value, width);
    return file;
}

Bytes Cut(Bytes file, size_t size) {
    file.resize(size);
    return file;
}

struct BadCase {
    const char* name;
    Bytes file;
    const char* errorClass;
    std::string message;
};

TEST(MetafileDecoderTest, RefusesDamagedFiles) {
    // Records: header, brush, its selection, a rectangle, the end.
    const Bytes emf = EmfOf(40, 40, [](EmfWriter& out) {
        EmfBrush(out, Green);
        out.Add(U_EMRRECTANGLE_set(Rect(0, 0, 40, 40)));
    });
    const size_t emfRectangle = EmfRecordAt(emf, 3);
    // Records: pen, its selection, brush, its selection, a rectangle, the end.
    const Bytes wmf = WmfOf(1440, 1440, 1440, [](WmfWriter& out) {
        WmfNullPen(out, 0);
        WmfBrush(out, Red, 1);
        out.Add(U_WMRRECTANGLE_set(Rect16(0, 0, 720, 720)));
    });
    // Two creations and two selections come before it; the headers are not counted.
    const size_t wmfRectangle = WmfRecordAt(wmf, 4);
    const std::string invalid = "Metafile is not valid";
    // EMF sizes lie 4 bytes into a record, WMF sizes at its start. Size 0 would keep a reader on
    // the same record for ever, 26 is not the multiple of 4 that EMF demands, and 4096 reaches
    // past the end of these short files. The last 20 bytes of the EMF file are its end record. In
    // the WMF slot case the index follows 4 bytes of size and 2 of function number; only slots 0
    // and 1 are filled, not 7.
    const BadCase cases[] = {
        {.name = "empty file", .file = {}, .errorClass = "EInvalidGraphic", .message = invalid},
        {.name = "not a metafile",
         .file = Bytes(64, 'x'),
         .errorClass = "EInvalidGraphic",
         .message = invalid},
        {.name = "emf truncated record",
         .file = Cut(emf, emfRectangle + 10),
         .errorClass = "EInvalidGraphic",
         .message = invalid},
        {.name = "emf record size 0",
         .file = Patched(emf, emfRectangle + 4, 0, 4),
         .errorClass = "EInvalidGraphic",
         .message = invalid},
        {.name = "emf record size odd",
         .file = Patched(emf, emfRectangle + 4, 26, 4),
         .errorClass = "EInvalidGraphic",
         .message = invalid},
        {.name = "emf record size past the end",
         .file = Patched(emf, emfRectangle + 4, 4096, 4),
         .errorClass = "EInvalidGraphic",
         .message = invalid},
        {.name = "emf without its end record",
         .file = Cut(emf, emf.size() - 20),
         .errorClass = "EInvalidGraphic",
         .message = invalid},
        {.name = "emf object index out of range",
         .file = EmfOf(40, 40, [](EmfWriter& out) { out.Add(U_EMRSELECTOBJECT_set(50)); }),
         .errorClass = "EInvalidGraphic",
         .message = invalid},
        {.name = "wmf truncated record",
         .file = Cut(wmf, wmfRectangle + 9),
         .errorClass = "EInvalidGraphic",
         .message = invalid},
        {.name = "wmf record size 0",
         .file = Patched(wmf, wmfRectangle, 0, 4),
         .errorClass = "EInvalidGraphic",
         .message = invalid},
        {.name = "wmf record size past the end",
         .file = Patched(wmf, wmfRectangle, 4096, 4),
         .errorClass = "EInvalidGraphic",
         .message = invalid},
        {.name = "wmf object index out of range",
         .file = Patched(wmf, WmfRecordAt(wmf, 1) + 6, 7, 2),
         .errorClass = "EInvalidGraphic",
         .message = invalid},
        {.name = "wmf text longer than its record",
         .file =
             [] {
                 Bytes file = WmfOf(1440, 1440, 1440, [](WmfWriter& out) {
                     out.Add(U_WMRTEXTOUT_set(point16_set(0, 0), const_cast<char*>("Nirra")));
                 });
                 // The text's length lies 6 bytes into the record. Here it claims 32767 letters
                 // where the record holds five, so the decoder has to measure it against the
                 // record's size.
                 return Patched(file, WmfRecordAt(file, 0) + 6, 0x7fff, 2);
             }(),
         .errorClass = "EInvalidGraphic",
         .message = invalid},
        {.name = "plain wmf without a window",
         .file = WmfOf(0, 0, 0,
                       [](WmfWriter& out) { out.Add(U_WMRRECTANGLE_set(Rect16(0, 0, 10, 10))); }),
         .errorClass = "EInvalidGraphic",
         .message = invalid},
        {.name = "emf over 64 M pixels",
         .file = EmfOf(20000, 20000, [](EmfWriter&) {}),
         .errorClass = "EOutOfMemory",
         .message = "Out of memory"},
        {.name = "placeable wmf over 64 M pixels",
         .file = WmfOf(30000, 30000, 100, [](WmfWriter&) {}),
         .errorClass = "EOutOfMemory",
         .message = "Out of memory"},
    };
    // The two oversized files draw nothing, so their size alone has to be refused: 20000 x 20000
    // is 400 M pixels, and 30000 units at 100 an inch make 28800 pixels a side.
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // For the empty file the size is 0 and the pointer may be null, as data() of an empty
        // vector allows, so the decoder has to refuse it before reading a byte.
        EXPECT_THAT([&] { DecodeMetafile(c.file.data(), c.file.size()); },
                    ThrowsError(c.errorClass, c.message));
    }
}

}  // namespace
