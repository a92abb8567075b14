/*
 * Builds the stock pens, brushes and fonts that a metafile can select by number without creating
 * them. Each call makes a fresh object, setting only the fields that differ from the structures'
 * defaults, and the alternative held by the returned variant tells the caller which kind it got.
 */
#include "pictures/MetafileObjects.h"

namespace {

constexpr uint32_t NullBrushStyle = 1;
constexpr uint32_t NullPenStyle = 5;

MetafileBrush SolidBrush(int grey) {
    MetafileBrush brush;
    brush.color = QColor(grey, grey, grey);
    return brush;
}

MetafilePen SolidPen(QColor color, uint32_t style = 0) {
    MetafilePen pen;
    pen.color = color;
    pen.style = style;
    return pen;
}

MetafileFont SystemFont(const char* face) {
    MetafileFont font;
    // Negative, so 13 units is the em height; +13 would measure the whole cell and give smaller
    // letters.
    font.height = -13;
    font.face = QString::fromLatin1(face);
    return font;
}

}  // namespace

MetafileObject StockObject(uint32_t index) {
    switch (index) {
    case 0: return SolidBrush(255);  // white
    case 1: return SolidBrush(192);  // light grey
    case 2: return SolidBrush(128);  // grey
    case 3: return SolidBrush(64);   // dark grey
    case 4: return SolidBrush(0);    // black
    case 5: {
        MetafileBrush hollow;
        // Only the style marks this brush as hollow: its colour stays the default white.
        hollow.style = NullBrushStyle;
        return hollow;
    }
    case 6: return SolidPen(Qt::white);
    case 7: return SolidPen(Qt::black);
    case 8: return SolidPen(Qt::black, NullPenStyle);
    case 10: case 11: case 16: return SystemFont("Courier New");
    case 12: case 13: case 14: case 17: return SystemFont("Arial");
    case 18: return SolidBrush(255);  // the DC brush starts white
    case 19: return SolidPen(Qt::black);  // the DC pen starts black
    // Number 15, the default palette, also ends here, as does 9, which has no stock object.
    default: return MetafileOther{};
    }
}
