#pragma once
// The graphics objects a metafile creates and selects into its device
// context: pens, brushes and fonts as logical descriptions. Palettes,
// colour spaces and regions take an object-table slot but draw nothing.
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QString>

#include <cstdint>
#include <variant>

#include "pictures/MetafileCodes.h"

struct MetafilePen {
    uint32_t style = 0;  // the pen style with its end-cap and join bits
    double width = 0;    // in logical units; 0 is one device pixel
    QColor color = Qt::black;
};

struct MetafileBrush {
    uint32_t style = 0;  // solid, null, hatched, or a pattern
    QColor color = Qt::white;
    uint32_t hatch = 0;  // the hatch style of a hatched brush
    QImage pattern;      // the tile of a pattern brush
};

struct MetafileFont {
    double height = 0;      // logical units; negative: the em height, positive: the cell height
    double escapement = 0;  // tenths of a degree, counter-clockwise
    int weight = MetafileCode::FontWeightNormal;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QString face;
};

// A region object: its area in logical units.
struct MetafileRegion {
    QPainterPath area;
};

// Any other object (a palette, a colour space): it holds its slot only.
struct MetafileOther {};

using MetafileObject =
    std::variant<MetafilePen, MetafileBrush, MetafileFont, MetafileRegion, MetafileOther>;

// The stock object `index` (without the stock bit): white brush, black pen,
// the system font and so on. A number with no stock object gives Other.
MetafileObject StockObject(uint32_t index);
