/*
 * Paints three small pictures with QPainter, each in scale 1 coordinates that the painter
 * multiplies up, so one set of numbers serves every scale. The two logos are painted in 32-bit
 * colour and then reduced, one to a fixed palette of sixteen and the other to black and white. The
 * icon keeps its alpha channel and smooth edges instead.
 */
#include "tools/make-content/LogoMaker.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QVector>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The sixteen colours of the colour logo: the standard VGA set.
QVector<QRgb> SixteenColours() {
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

void DrawOrbit(QPainter& p, QPointF centre, double rx, double ry) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(192, 192, 192), 1, Qt::DashLine));
    p.drawEllipse(centre, rx, ry);
    const QColor worlds[] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 255, 255),
                             QColor(255, 0, 255)};
    for (int k = 0; k < 4; ++k) {
        // Starts at 36 degrees and steps by 90, so the worlds sit at 36, 126, 216 and 306 degrees.
        // With radii 70 and 28 the first lies about 57 right of the centre and 16 below it, as y
        // grows downwards.
        const double a = kPi / 5 + k * kPi / 2;
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(worlds[k]);
        p.drawEllipse(centre + QPointF(std::cos(a) * rx, std::sin(a) * ry), 7, 7);
    }
}

void DrawTitle(QPainter& p, const QRect& box, const QString& text, int pixelSize) {
    QFont font("DejaVu Sans");
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(true);
    QPainterPath path;
    const QFontMetricsF metrics(font);
    const double x = box.center().x() - metrics.horizontalAdvance(text) / 2;
    // The text's baseline goes on the box's bottom edge, so a descender would hang below it.
    // QRect's bottom is top + height - 1: 107 for the colour logo's box.
    path.addText(x, box.bottom(), font, text);
    // The 3-wide stroke straddles the outline. The fill must come second: it covers the inner half
    // and leaves a rim of about 1.5 around each letter.
    p.setPen(QPen(QColor(0, 0, 128), 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 0));
    p.drawPath(path);
}

}  // namespace

QImage DrawColourLogo(int scale) {
    QImage image(181 * scale, 113 * scale, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 128));
    QPainter p(&image);
    p.scale(scale, scale);
    // Smoothing would blend edges into shades outside the sixteen colours.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < 30; ++i) {  // a sprinkle of stars
        p.setPen(i % 3 ? QColor(192, 192, 192) : QColor(255, 255, 255));
        // The remainders scatter the stars the same way on every run: star 4 lands at (31, 54).
        // The y stays below 70, clear of the title's box.
        p.drawPoint((i * 53) % 181, (i * 31) % 70);
    }
    const QPointF sun(90, 46);
    p.setPen(QPen(QColor(255, 0, 0), 2));
    p.setBrush(QColor(255, 255, 0));
    p.drawEllipse(sun, 14, 14);
    DrawOrbit(p, sun, 70, 28);
    DrawTitle(p, QRect(0, 80, 181, 28), "The Nirra", 26);
    // Painting has to be finished before the image is read for the conversion.
    p.end();
    return image.convertToFormat(QImage::Format_Indexed8, SixteenColours(), Qt::ThresholdDither);
}

QImage DrawMonoLogo(int scale) {
    QImage image(133 * scale, 120 * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.scale(scale, scale);
    p.setPen(QPen(Qt::black, 3));
    p.setBrush(Qt::black);
    const QPointF centre(66, 56);
    p.drawEllipse(centre, 26, 26);
    p.setBrush(Qt::NoBrush);
    p.save();  // the ring, tilted
    p.translate(centre);
    // Turns the ring about the planet's centre, its right end raised. The restore below keeps the
    // highlight and the lettering level.
    p.rotate(-18);
    p.drawEllipse(QPointF(0, 0), 58, 14);
    p.restore();
    p.setBrush(Qt::white);
    p.setPen(QPen(Qt::white, 1));
    p.drawEllipse(centre + QPointF(-9, -9), 6, 6);  // a highlight on the planet
    QFont font("Liberation Serif");
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(17);
    font.setItalic(true);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 94, 133, 24), Qt::AlignCenter, "N I R R A");
    p.end();
    return image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
}

QImage DrawWindowIcon(int scale) {
    QImage image(32 * scale, 32 * scale, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is cleared before anything is painted.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 60, 0), 1.5));
    p.setBrush(QColor(255, 210, 0));
    p.drawEllipse(QPointF(16, 16), 8, 8);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(40, 40, 160), 1.5));
    p.drawEllipse(QPointF(16, 16), 14, 9);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(0, 170, 255));
    // With half its outline the world reaches x = 31, just inside the 32-wide icon.
    p.drawEllipse(QPointF(27, 20), 3.5, 3.5);
    return image;
}
