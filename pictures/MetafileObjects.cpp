/*
 * Builds the predefined objects that a metafile can select without creating them first.
 * StockObject picks one by its index and makes it with small helpers that set just what differs
 * from the defaults of the object types. Each call returns a new value and keeps no state, so a
 * caller may change what it gets.
 */
#include "pictures/MetafileObjects.h"

#include "pictures/MetafileCodes.h"

namespace {

// The stock objects, by the index a record selects them with.
enum StockIndex : uint32_t {
    WhiteBrush = 0,
    LightGreyBrush = 1,
    GreyBrush = 2,
    DarkGreyBrush = 3,
    BlackBrush = 4,
    NullBrush = 5,
    WhitePen = 6,
    BlackPen = 7,
    NullPen = 8,
    OemFixedFont = 10,
    AnsiFixedFont = 11,
    AnsiVariableFont = 12,
    SystemVariableFont = 13,
    DeviceDefaultFont = 14,
    SystemFixedFont = 16,
    DefaultGuiFont = 17,
    DcBrush = 18,
    DcPen = 19,
};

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
    // Negative, so this is an em height of 13 logical units rather than a cell height.
    font.height = -13;
    font.face = QString::fromLatin1(face);
    return font;
}

}  // namespace

MetafileObject StockObject(uint32_t index) {
    switch (index) {
    case WhiteBrush: return SolidBrush(255);
    case LightGreyBrush: return SolidBrush(192);
    case GreyBrush: return SolidBrush(128);
    case DarkGreyBrush: return SolidBrush(64);
    case BlackBrush: return SolidBrush(0);
    case NullBrush: {
        MetafileBrush hollow;
        hollow.style = MetafileCode::BrushNull;
        return hollow;
    }
    case WhitePen: return SolidPen(Qt::white);
    case BlackPen: return SolidPen(Qt::black);
    case NullPen: return SolidPen(Qt::black, MetafileCode::PenNull);
    case OemFixedFont:
    case AnsiFixedFont:
    case SystemFixedFont: return SystemFont("Courier New");
    case AnsiVariableFont:
    case SystemVariableFont:
    case DeviceDefaultFont:
    case DefaultGuiFont: return SystemFont("Arial");
    case DcBrush: return SolidBrush(255);    // the DC brush starts white
    case DcPen: return SolidPen(Qt::black);  // the DC pen starts black
    // The unlisted numbers 9 and 15, and those above 19, end here and yield an object with no pen,
    // brush or font settings.
    default: return MetafileOther{};
    }
}
