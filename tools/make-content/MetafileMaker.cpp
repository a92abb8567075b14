/*
 * Builds two pictures as lists of drawing records, one enhanced metafile and one 16-bit Windows
 * metafile, and returns the bytes. Shapes are painted back to front, and a pen, brush or font is
 * created and selected before the shapes that use it, staying in force until another replaces it.
 * The star's geometry is shared through a template; the two formats differ in how they number
 * objects, so only the enhanced one has helpers for that.
 */
#include "tools/make-content/MetafileMaker.h"

#include <uemf.h>
#include <uwmf.h>

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "tools/make-content/EmfWriter.h"
#include "tools/make-content/WmfWriter.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
// The WMF is drawn in twips: 1440 units per inch, 15 units per pixel.
constexpr int Twips = 15;

// The five-pointed star around (cx, cy) with outer radius r.
template <typename Point>
std::vector<Point> Star(double cx, double cy, double r) {
    std::vector<Point> points;
    for (int i = 0; i < 10; ++i) {
        // Even points lie on the outer radius and odd ones on the inner, 36 degrees apart,
        // starting straight up since y grows downwards. Around (100, 100) with r = 50 the first
        // two are (100, 50) and (112, 83).
        const double radius = i % 2 ? r * 0.42 : r;
        const double angle = -Pi / 2 + i * Pi / 5;
        points.push_back(Point{decltype(Point::x)(std::lround(cx + radius * std::cos(angle))),
                               decltype(Point::y)(std::lround(cy + radius * std::sin(angle)))});
    }
    return points;
}

uint32_t EmfObject(EmfWriter& emf, char* (*make)(uint32_t, U_LOGBRUSH), U_LOGBRUSH brush) {
    // Each object takes a fresh slot and none is given back. In DrawEmfPicture the first pen gets
    // slot 1, the twelve ray brushes 2 to 13, and the font, created last, 17.
    const uint32_t slot = emf.NewObject();
    emf.Add(make(slot, brush));
    emf.Add(U_EMRSELECTOBJECT_set(slot));
    return slot;
}

void EmfPen(EmfWriter& emf, int width, U_COLORREF colour) {
    const uint32_t slot = emf.NewObject();
    emf.Add(U_EMRCREATEPEN_set(slot, logpen_set(U_PS_SOLID, point32_set(width, 0), colour)));
    emf.Add(U_EMRSELECTOBJECT_set(slot));
}

void EmfBanner(EmfWriter& emf, int width, int height) {
    uint16_t* face = U_Utf8ToUtf16le("Arial", 0, nullptr);
    // A negative height asks for the size of the characters rather than of the line cell, which
    // matches setPixelSize below; 700 is bold. The font structure holds its own copy of the name,
    // so `face` can be freed at once.
    const U_LOGFONT font = logfont_set(-height / 8, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, face);
    std::free(face);
    const uint32_t slot = emf.NewObject();
    emf.Add(U_EMREXTCREATEFONTINDIRECTW_set(slot, reinterpret_cast<const char*>(&font), nullptr));
    emf.Add(U_EMRSELECTOBJECT_set(slot));
    emf.Add(U_EMRSETTEXTCOLOR_set(colorref3_set(255, 255, 255)));
    emf.Add(U_EMRSETBKMODE_set(U_TRANSPARENT));
    emf.Add(U_EMRSETTEXTALIGN_set(U_TA_CENTER | U_TA_BASELINE));
    // The advances of the substitute font the saver draws Arial with.
    QFont qfont(QStringLiteral("Arial"));
    qfont.setPixelSize(height / 8);
    qfont.setBold(true);
    const QFontMetricsF metrics(qfont);
    const QString banner = QStringLiteral("The Nirra");
    std::vector<uint32_t> dx;
    // The record needs one advance per 16-bit unit, so this string and the one converted below
    // must stay the same: nine characters each.
    for (const QChar c : banner) dx.push_back(uint32_t(std::lround(metrics.horizontalAdvance(c))));
    size_t length = 0;
    uint16_t* text = U_Utf8ToUtf16le("The Nirra", 0, &length);
    char* emrtext = emrtext_set(point32_set(width / 2, height * 9 / 10), uint32_t(length), 2, text,
                                U_ETO_NONE, U_RCL_DEF, dx.data());
    emf.Add(U_EMREXTTEXTOUTW_set(U_RCL_DEF, U_GM_COMPATIBLE, 1, 1,
                                 reinterpret_cast<PU_EMRTEXT>(emrtext)));
    // The record has its own copy of the text block by now, so both buffers can go.
    std::free(emrtext);
    std::free(text);
}

}  // namespace

std::vector<unsigned char> DrawEmfPicture(int width, int height) {
    EmfWriter emf(width, height);
    // At 400 x 300 this gives centre (200, 120) and r = 120, so the rays reach down to y = 240.
    // The banner's box starts at 225 and overlaps them, which is why it is drawn after them.
    const int cx = width / 2, cy = height * 2 / 5, r = std::min(width, height) * 2 / 5;
    // Width 0 means a line one pixel wide at any scaling.
    EmfPen(emf, 0, colorref3_set(120, 40, 0));
    // Rays of alternating colours behind the star, as pies of a circle.
    for (int i = 0; i < 12; ++i) {
        const U_COLORREF colour = i % 2 ? colorref3_set(255, 200, 40) : colorref3_set(240, 120, 20);
        EmfObject(emf, U_EMRCREATEBRUSHINDIRECT_set, logbrush_set(U_BS_SOLID, colour, 0));
        // Each ray spans 30 degrees. A pie runs anticlockwise from its first point to its second,
        // and the minus before the sine makes the angle grow that way on screen; swapping the
        // points would draw the other 330 degrees.
        const double a0 = i * Pi / 6, a1 = (i + 1) * Pi / 6;
        emf.Add(U_EMRPIE_set(U_RECTL{cx - r, cy - r, cx + r, cy + r},
                             point32_set(int(cx + r * std::cos(a0)), int(cy - r * std::sin(a0))),
                             point32_set(int(cx + r * std::cos(a1)), int(cy - r * std::sin(a1)))));
    }
    EmfObject(emf, U_EMRCREATEBRUSHINDIRECT_set,
              logbrush_set(U_BS_SOLID, colorref3_set(200, 20, 60), 0));
    EmfPen(emf, 3, colorref3_set(60, 0, 20));
    const std::vector<U_POINTL> star = Star<U_POINTL>(cx, cy, r * 0.8);
    // A polygon closes itself, so the first point is not repeated.
    emf.Add(U_EMRPOLYGON_set(U_RCL_DEF, uint32_t(star.size()), star.data()));
    // The banner: a rounded box with the band's name.
    EmfObject(emf, U_EMRCREATEBRUSHINDIRECT_set,
              logbrush_set(U_BS_SOLID, colorref3_set(30, 30, 110), 0));
    emf.Add(U_EMRROUNDRECT_set(U_RECTL{width / 10, height * 3 / 4, width * 9 / 10,
                                       height * 19 / 20},
                               sizel_set(width / 10, height / 10)));
    EmfBanner(emf, width, height);
    return emf.Finish();
}

std::vector<unsigned char> DrawWmfPicture(int width, int height) {
    // Coordinates are stored in 16 bits, so neither side may exceed 2184 pixels: 2184 * 15 = 32760
    // fits, 2185 * 15 does not.
    const int w = width * Twips, h = height * Twips;
    WmfWriter wmf(w, h, 1440);
    // The window extent counts only in a mapping mode that lets it be set, so the mode comes
    // first.
    wmf.Add(U_WMRSETMAPMODE_set(U_MM_ANISOTROPIC));
    wmf.Add(U_WMRSETWINDOWORG_set(point16_set(0, 0)));
    wmf.Add(U_WMRSETWINDOWEXT_set(point16_set(int16_t(w), int16_t(h))));
    // Slot 0: the outline pen; slot 1: the brush of the moment, replaced.
    wmf.NewObject();
    wmf.Add(U_WMRCREATEPENINDIRECT_set(U_PEN_set(U_PS_SOLID, 2 * Twips,
                                                 colorref3_set(20, 40, 90))));
    wmf.Add(U_WMRSELECTOBJECT_set(0));
    wmf.NewObject();
    const U_COLORREF rings[] = {colorref3_set(40, 120, 220), colorref3_set(90, 190, 250),
                                colorref3_set(180, 230, 255)};
    for (int i = 0; i < 3; ++i) {
        wmf.Add(U_WMRCREATEBRUSHINDIRECT_set(U_WLOGBRUSH_set(U_BS_SOLID, rings[i], 0)));
        wmf.Add(U_WMRSELECTOBJECT_set(1));
        // Each ring is inset by a further tenth of the width, and of the height in proportion. For
        // 3000 x 1500 units the third spans 600 to 2400 across and 300 to 1200 down.
        const int inset = i * w / 10;
        wmf.Add(U_WMRELLIPSE_set(U_RECT16{int16_t(inset), int16_t(inset * h / w),
                                          int16_t(w - inset), int16_t(h - inset * h / w)}));
        // Create records carry no slot number: a new object takes the lowest free one. Freeing
        // slot 1 here is what puts the next brush there again.
        wmf.Add(U_WMRDELETEOBJECT_set(1));
    }
    wmf.Add(U_WMRCREATEBRUSHINDIRECT_set(U_WLOGBRUSH_set(U_BS_SOLID, colorref3_set(250, 220, 40),
                                                         0)));
    wmf.Add(U_WMRSELECTOBJECT_set(1));
    // At 0.3 of the shorter side the star fits the innermost ring: for 3000 x 1500 units its tip
    // is at y = 300, the ring's top.
    const std::vector<U_POINT16> star = Star<U_POINT16>(w / 2.0, h / 2.0, std::min(w, h) * 0.3);
    wmf.Add(U_WMRPOLYGON_set(uint16_t(star.size()), star.data()));
    return wmf.Finish();
}
