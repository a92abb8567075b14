/*
 * Paints the numbered pictures and backgrounds with QPainter. DrawPicture lays down a gradient,
 * calls one motif through the kMotifs table and finishes with the label, so later steps cover
 * earlier ones. DrawBackground does the same with a single scene from kScenes. Both seed a Dice
 * from the number and pass it by reference. The order and count of its draws therefore shape the
 * result, and an extra call to Next() changes whatever is drawn after it. Functions that need no
 * chance leave the Dice parameter unnamed but keep it, so that they fit the table.
 */
#include "tools/make-content/PictureMaker.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A small generator of our own, so the images do not depend on the
// standard library's distributions.
class Dice {
public:
    // The added 1 keeps seed 0 from giving state 0, which the shifts and exclusive-ors in Next()
    // could never leave.
    explicit Dice(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    // One xorshift step, cut down to a million equal steps. The largest result is 0.999999, so
    // int(Next() * 120) yields 0 to 119 and never 120.
    double Next() {  // 0 <= x < 1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return (state_ % 1000000u) / 1000000.0;
    }

private:
    uint32_t state_;
};

// Wraps the hue so callers can add offsets freely. The second modulo is needed because % keeps the
// sign in C++: -30 becomes 330, and 400 becomes 40. Saturation, value and alpha are not wrapped
// and must stay within 0 to 255.
QColor Hue(int hue, int saturation = 200, int value = 240, int alpha = 255) {
    return QColor::fromHsv(((hue % 360) + 360) % 360, saturation, value, alpha);
}

// Each of the 24 wedges spans 7.5 degrees of a 15 degree step, so the ground shows through the
// gaps between them. The radius is the full diagonal, which carries the rays past the corners from
// the centre.
void Sunburst(QPainter& p, QSizeF s, int hue, Dice&) {
    QPointF c(s.width() / 2, s.height() / 2);
    double r = std::hypot(s.width(), s.height());
    for (int i = 0; i < 24; ++i) {
        double a = i * 2 * kPi / 24;
        QPainterPath ray(c);
        ray.lineTo(c + QPointF(std::cos(a), std::sin(a)) * r);
        ray.lineTo(c + QPointF(std::cos(a + kPi / 24), std::sin(a + kPi / 24)) * r);
        p.fillPath(ray, Hue(hue + (i % 2) * 40, 180, 255, 170));
    }
}

// Goes from the largest disc to the smallest, since the opposite order would bury the small ones.
// The radius follows the longer side: at 300 x 200 the outermost disc has 14 * 300 / 22, about
// 191.
void Rings(QPainter& p, QSizeF s, int hue, Dice&) {
    QPointF c(s.width() * 0.5, s.height() * 0.45);
    for (int i = 14; i > 0; --i) {
        p.setBrush(Hue(hue + i * 22, 170 + i * 5, 255));
        p.setPen(Qt::NoPen);
        double r = i * std::max(s.width(), s.height()) / 22.0;
        p.drawEllipse(c, r, r);
    }
}

void Bubbles(QPainter& p, QSizeF s, int hue, Dice& dice) {
    p.setPen(QPen(QColor(255, 255, 255, 160), 2));
    for (int i = 0; i < 30; ++i) {
        QPointF at(dice.Next() * s.width(), dice.Next() * s.height());
        double r = 8 + dice.Next() * 34;
        // The bright spot sits up and to the left of the middle. Parts of the bubble farther from
        // it than 1.3 r keep the last colour, because a gradient pads beyond its end by default.
        QRadialGradient shine(at - QPointF(r / 3, r / 3), r * 1.3);
        shine.setColorAt(0, QColor(255, 255, 255, 220));
        shine.setColorAt(1, Hue(hue + int(dice.Next() * 120), 220, 230, 200));
        p.setBrush(shine);
        p.drawEllipse(at, r, r);
    }
}

void Stripes(QPainter& p, QSizeF s, int hue, Dice&) {
    p.setPen(Qt::NoPen);
    double w = 26;
    for (int i = -20; i < 40; ++i) {
        QPolygonF band;
        // The lower edge is shifted left by the picture's height, which gives a 45 degree slant
        // whatever the size. The last band ends at x = 1040 on the top edge, so the bands reach
        // the bottom right corner as long as width plus height is at most 1040.
        band << QPointF(i * w, 0) << QPointF(i * w + w, 0)
             << QPointF(i * w + w - s.height(), s.height())
             << QPointF(i * w - s.height(), s.height());
        p.setBrush(Hue(hue + (i % 4) * 25, 200, 250, 200));
        p.drawPolygon(band);
    }
}

// Three stars from large to small, with outer radii of 0.48, 0.35 and 0.22 of the shorter side,
// each turned 0.3 radians further. The ten corners alternate between the outer and inner radius.
// Starting at -pi/2 points the first tip upwards, as y grows downwards.
void Star(QPainter& p, QSizeF s, int hue, Dice&) {
    QPointF c(s.width() / 2, s.height() / 2);
    for (int layer = 0; layer < 3; ++layer) {
        QPolygonF star;
        double outer = std::min(s.width(), s.height()) * (0.48 - layer * 0.13);
        for (int i = 0; i < 10; ++i) {
            double a = -kPi / 2 + i * kPi / 5 + layer * 0.3;
            double r = i % 2 ? outer * 0.45 : outer;
            star << c + QPointF(std::cos(a), std::sin(a)) * r;
        }
        p.setPen(QPen(QColor(255, 255, 255, 200), 3));
        p.setBrush(Hue(hue + layer * 50, 210, 255));
        p.drawPolygon(star);
    }
}

void Tiles(QPainter& p, QSizeF s, int hue, Dice& dice) {
    p.setPen(QPen(QColor(255, 255, 255, 120), 2));
    double t = 32;
    for (double y = 0; y < s.height(); y += t) {
        for (double x = 0; x < s.width(); x += t) {
            p.setBrush(Hue(hue + int(dice.Next() * 90), 150 + int(dice.Next() * 100), 255));
            // The inset of 2 on each side leaves a gap of 4 between neighbours. Tiles in the last
            // row or column may run over the edge, where the image cuts them off.
            p.drawRoundedRect(QRectF(x + 2, y + 2, t - 4, t - 4), 6, 6);
        }
    }
}

void Waves(QPainter& p, QSizeF s, int hue, Dice&) {
    p.setPen(Qt::NoPen);
    for (int band = 0; band < 8; ++band) {
        // The outline starts at the bottom left, follows the crest and ends at the bottom right,
        // so filling it colours everything below the wave. The crests sink from 0.15 to 0.92 of
        // the height, and the partial alpha lets earlier bands show through later ones.
        QPainterPath wave(QPointF(0, s.height()));
        for (double x = 0; x <= s.width(); x += 4) {
            double y = s.height() * (0.15 + band * 0.11) + 14 * std::sin(x / 22.0 + band);
            wave.lineTo(x, y);
        }
        wave.lineTo(s.width(), s.height());
        p.fillPath(wave, Hue(hue + band * 18, 160 + band * 10, 255 - band * 12, 150));
    }
}

// The distance from the centre grows evenly with i and ends at 159 / 330, about 0.48 of the
// shorter side. The dots grow too, from radius 3 to nearly 12, which fills the wider spaces
// further out.
void Spiral(QPainter& p, QSizeF s, int hue, Dice&) {
    QPointF c(s.width() / 2, s.height() / 2);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 160; ++i) {
        double a = i * 0.35;
        double r = i * std::min(s.width(), s.height()) / 330.0;
        p.setBrush(Hue(hue + i * 3, 210, 255));
        p.drawEllipse(c + QPointF(std::cos(a), std::sin(a)) * r, 3 + i / 18.0, 3 + i / 18.0);
    }
}

void Triangles(QPainter& p, QSizeF s, int hue, Dice& dice) {
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    double t = 40;
    for (double y = 0; y < s.height(); y += t) {
        // Starts one cell outside the picture because the downward triangle reaches into the next
        // cell: at x = -40 it spans -20 to 20 and fills the wedge at the left edge.
        for (double x = -t; x < s.width(); x += t) {
            QPolygonF up, down;
            up << QPointF(x, y + t) << QPointF(x + t / 2, y) << QPointF(x + t, y + t);
            down << QPointF(x + t / 2, y) << QPointF(x + t * 1.5, y) << QPointF(x + t, y + t);
            p.setBrush(Hue(hue + int(dice.Next() * 70), 200, 200 + int(dice.Next() * 55)));
            p.drawPolygon(up);
            p.setBrush(Hue(hue + 180 + int(dice.Next() * 50), 160, 220));
            p.drawPolygon(down);
        }
    }
}

void Flower(QPainter& p, QSizeF s, int hue, Dice&) {
    QPointF c(s.width() / 2, s.height() / 2);
    double r = std::min(s.width(), s.height()) * 0.22;
    p.setPen(QPen(QColor(255, 255, 255, 180), 2));
    for (int i = 0; i < 12; ++i) {
        // Saving and restoring around each petal stops the rotations from adding up, and returns
        // the painter to picture coordinates for the heart drawn after the loop.
        p.save();
        p.translate(c);
        p.rotate(i * 30);
        p.setBrush(Hue(hue + (i % 3) * 20, 170, 255, 220));
        // Centred at r with a half-length of r, so the petal runs from the flower's centre out to
        // 2 r, which is 0.44 of the shorter side.
        p.drawEllipse(QPointF(r, 0), r, r * 0.42);
        p.restore();
    }
    p.setBrush(Hue(hue + 180, 230, 255));
    p.drawEllipse(c, r * 0.5, r * 0.5);
}

void Diamonds(QPainter& p, QSizeF s, int hue, Dice&) {
    p.setPen(Qt::NoPen);
    double t = 36;
    for (double y = 0; y < s.height() + t; y += t / 2) {
        int row = int(y / (t / 2));
        // Rows lie half a tile apart and odd rows start half a tile to the right, which makes the
        // diamonds interlock. Row 3, at y = 54, begins at x = 18. Both loops run past the far
        // edges so no notches remain there.
        for (double x = (row % 2) * t / 2; x < s.width() + t; x += t) {
            QPolygonF d;
            d << QPointF(x, y - t / 2) << QPointF(x + t / 2, y) << QPointF(x, y + t / 2)
              << QPointF(x - t / 2, y);
            p.setBrush(Hue(hue + (row % 5) * 16, 200, 250, 210));
            p.drawPolygon(d);
        }
    }
}

using Motif = void (*)(QPainter&, QSizeF, int, Dice&);
// Indexed by (number - 1) % 12 in DrawPicture, so the length here and that 12 must change
// together. Rings stands at both 2 and 12; the two differ by their base hue, 94 against 204.
const Motif kMotifs[] = {Sunburst, Rings,  Bubbles,   Stripes, Star,     Tiles,
                         Waves,    Spiral, Triangles, Flower,  Diamonds, Rings};

// The banner: "The Nirra" over the picture's number, white on a dark band.
void Label(QPainter& p, QSizeF s, int number, int hue) {
    QRectF band(s.width() * 0.1, s.height() * 0.62, s.width() * 0.8, s.height() * 0.3);
    p.setPen(QPen(QColor(255, 255, 255, 220), 2));
    p.setBrush(Hue(hue + 200, 200, 70, 200));
    p.drawRoundedRect(band, 12, 12);
    QFont font("DejaVu Sans");
    font.setBold(true);
    // Sized in pixels from the band, so the text scales with the picture: a height of 200 gives a
    // band of 60 and letters of 21.
    font.setPixelSize(int(band.height() * 0.36));
    p.setFont(font);
    p.setPen(Qt::white);
    // The upper half of the band holds this line and the lower half the number. The offsets of 4
    // draw the two lines closer together.
    p.drawText(band.adjusted(0, 4, 0, -band.height() / 2), Qt::AlignCenter, "The Nirra");
    font.setPixelSize(int(band.height() * 0.42));
    // The painter keeps its own copy of the font, so the new size has no effect until it is set
    // again.
    p.setFont(font);
    p.setPen(Hue(hue + 60, 90, 255));
    p.drawText(band.adjusted(0, band.height() / 2 - 4, 0, 0), Qt::AlignCenter,
               QString("No. %1").arg(number));
}

}  // namespace

QImage DrawPicture(int number, int width, int height, bool round) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. With `round` the corners are never painted, so this
    // fill is what makes them transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QSizeF size(width, height);
    if (round) {
        QPainterPath disc;
        disc.addEllipse(QRectF(2, 2, width - 4, height - 4));
        // Set before anything is painted, so that the ground, the motif and the label are all cut
        // to the disc.
        p.setClipPath(disc);
    }
    // Steps of 47 degrees keep neighbouring numbers apart in colour: 1 gives 47, 2 gives 94, and
    // 12 gives 564, which Hue wraps to 204.
    int hue = number * 47;
    QLinearGradient ground(0, 0, width, height);
    ground.setColorAt(0, Hue(hue, 230, 255));
    ground.setColorAt(1, Hue(hue + 120, 230, 180));
    p.fillRect(image.rect(), ground);
    Dice dice(static_cast<uint32_t>(number));
    // The number must be at least 1, as 0 would give index -1. Above 12 the motifs repeat, with 13
    // using the first again.
    kMotifs[(number - 1) % 12](p, size, hue + 30, dice);
    Label(p, size, number, hue);
    return image;
}

namespace {

void Hills(QPainter& p, QSizeF s, Dice&) {
    QLinearGradient sky(0, 0, 0, s.height());
    sky.setColorAt(0, QColor(70, 40, 130));
    sky.setColorAt(0.55, QColor(250, 120, 90));
    sky.setColorAt(1, QColor(255, 210, 120));
    p.fillRect(QRectF(QPointF(0, 0), s), sky);
    QRadialGradient sun(s.width() * 0.7, s.height() * 0.5, s.height() * 0.18);
    sun.setColorAt(0, QColor(255, 250, 200));
    sun.setColorAt(0.6, QColor(255, 200, 90));
    // The last stop is fully transparent and also applies beyond the radius, so filling the whole
    // picture leaves the sky around the sun unchanged.
    sun.setColorAt(1, QColor(255, 160, 80, 0));
    p.fillRect(QRectF(QPointF(0, 0), s), sun);
    const QColor layers[] = {QColor(150, 70, 120), QColor(100, 50, 110), QColor(50, 30, 80)};
    // Paints the far range first. Each nearer one lies a tenth of the height lower, is darker and
    // has shorter waves, the divisor falling from 180 to 140 to 100.
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath hill(QPointF(0, s.height()));
        for (double x = 0; x <= s.width(); x += 8) {
            double y = s.height() * (0.6 + layer * 0.1) +
                       s.height() * 0.06 * std::sin(x / (180.0 - layer * 40) + layer * 2.1);
            hill.lineTo(x, y);
        }
        hill.lineTo(s.width(), s.height());
        p.fillPath(hill, layers[layer]);
    }
}

void NightSky(QPainter& p, QSizeF s, Dice& dice) {
    QLinearGradient sky(0, 0, 0, s.height());
    sky.setColorAt(0, QColor(5, 10, 40));
    sky.setColorAt(1, QColor(20, 50, 100));
    p.fillRect(QRectF(QPointF(0, 0), s), sky);
    // Each band of the aurora is a few wide, faint strokes laid on one another.
    for (int band = 0; band < 3; ++band) {
        QPainterPath aurora;
        double base = s.height() * (0.3 + band * 0.08);
        aurora.moveTo(0, base + 60 * std::sin(band));
        for (double x = 10; x <= s.width(); x += 10) {
            aurora.lineTo(x, base + 60 * std::sin(x / 210.0 + band));
        }
        // The widths run 70, 56, 42, 28, 14. The middle gets all five layers and the rim only one,
        // which makes the light fade outwards.
        for (int width = 70; width > 0; width -= 14) {
            p.strokePath(aurora, QPen(QColor::fromHsv(120 + band * 40, 200, 230, 22), width));
        }
    }
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 400; ++i) {
        double r = 0.6 + dice.Next() * 1.8;
        p.setBrush(QColor(255, 255, 230, 120 + int(dice.Next() * 135)));
        p.drawEllipse(QPointF(dice.Next() * s.width(), dice.Next() * s.height()), r, r);
    }
    p.setBrush(QColor(250, 245, 215));
    p.drawEllipse(QPointF(s.width() * 0.2, s.height() * 0.2), 60, 60);
    // A slightly smaller disc in a colour near the upper sky's covers the moon up and to the
    // right, leaving a crescent at the lower left. The moon comes after the stars so that none
    // shine through it.
    p.setBrush(QColor(5, 12, 45));
    p.drawEllipse(QPointF(s.width() * 0.2 + 26, s.height() * 0.2 - 12), 55, 55);
}

void Ocean(QPainter& p, QSizeF s, Dice& dice) {
    QLinearGradient sky(0, 0, 0, s.height() * 0.55);
    sky.setColorAt(0, QColor(40, 140, 230));
    sky.setColorAt(1, QColor(190, 230, 255));
    p.fillRect(QRectF(0, 0, s.width(), s.height() * 0.55), sky);
    QLinearGradient sea(0, s.height() * 0.55, 0, s.height());
    sea.setColorAt(0, QColor(20, 110, 170));
    sea.setColorAt(1, QColor(10, 40, 90));
    p.fillRect(QRectF(0, s.height() * 0.55, s.width(), s.height() * 0.45), sea);
    p.setPen(QPen(QColor(255, 255, 255, 90), 2));
    for (int i = 0; i < 260; ++i) {
        double y = s.height() * (0.57 + dice.Next() * 0.43);
        double x = dice.Next() * s.width();
        // Glints lengthen towards the viewer, from about 33 just below the horizon to nearly 50 at
        // the bottom edge.
        double w = 10 + (y / s.height()) * 40;
        p.drawLine(QPointF(x, y), QPointF(x + w, y));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    for (int i = 0; i < 6; ++i) {
        QPointF c(dice.Next() * s.width(), s.height() * (0.08 + dice.Next() * 0.3));
        for (int puff = 0; puff < 5; ++puff) {
            // Five overlapping ellipses from 56 left to 56 right of the centre, with the second
            // and fourth raised by 14, form one cloud.
            p.drawEllipse(c + QPointF(puff * 28 - 56, (puff % 2) * -14), 40, 26);
        }
    }
}

void Bokeh(QPainter& p, QSizeF s, Dice& dice) {
    QLinearGradient ground(0, 0, s.width(), s.height());
    ground.setColorAt(0, QColor(60, 10, 70));
    ground.setColorAt(1, QColor(10, 30, 80));
    p.fillRect(QRectF(QPointF(0, 0), s), ground);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 70; ++i) {
        QPointF c(dice.Next() * s.width(), dice.Next() * s.height());
        double r = 20 + dice.Next() * 110;
        QRadialGradient glow(c, r);
        // The hue starts at 280 and may pass 360, hence the modulo: 280 + 139 wraps to 59.
        QColor tint = QColor::fromHsv((280 + int(dice.Next() * 140)) % 360, 150, 255, 90);
        glow.setColorAt(0, tint);
        // The rim uses the same tint at alpha 0, so the disc melts into the ground with no visible
        // edge.
        tint.setAlpha(0);
        glow.setColorAt(1, tint);
        p.setBrush(glow);
        p.drawEllipse(c, r, r);
    }
}

using Scene = void (*)(QPainter&, QSizeF, Dice&);
const Scene kScenes[] = {Hills, NightSky, Ocean, Bokeh};

}  // namespace

QImage DrawBackground(int number, int width, int height) {
    // This format carries no alpha and nothing clears the image here, so a scene has to paint its
    // whole area before adding details.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The offset of 100 gives backgrounds 1 to 4 other seeds than pictures 1 to 12.
    Dice dice(static_cast<uint32_t>(100 + number));
    kScenes[(number - 1) % 4](p, QSizeF(width, height), dice);
    return image;
}
