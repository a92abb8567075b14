// A picture box given a double-size picture shows it where the window is
// scaled up (a device pixel ratio above 1, as on a HiDPI screen), so it stays
// sharp there; elsewhere, or without one, it shows the picture itself.
#include <gtest/gtest.h>

#include <QImage>

#include "ui/PictureBox.h"

namespace {

QImage Filled(int width, int height, Qt::GlobalColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(PictureBoxTest, AScaledUpWindowShowsTheDoubleSizePicture) {
    const struct {
        qreal ratio;
        bool withDoubleSize;
        QRgb shown;
    } cases[] = {
        {.ratio = 1.0, .withDoubleSize = true, .shown = qRgb(255, 0, 0)},
        {.ratio = 1.5, .withDoubleSize = true, .shown = qRgb(0, 0, 255)},
        {.ratio = 2.0, .withDoubleSize = true, .shown = qRgb(0, 0, 255)},
        {.ratio = 2.0, .withDoubleSize = false, .shown = qRgb(255, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("device pixel ratio " + std::to_string(c.ratio) +
                     (c.withDoubleSize ? "" : ", no double-size picture"));
        PictureBox box(nullptr);
        box.resize(20, 10);
        box.SetPicture(Filled(20, 10, Qt::red),
                       c.withDoubleSize ? Filled(40, 20, Qt::blue) : QImage());
        QImage window(QSize(20, 10) * c.ratio, QImage::Format_RGB32);
        window.setDevicePixelRatio(c.ratio);
        window.fill(Qt::white);
        box.render(&window);
        EXPECT_EQ(window.pixel(window.width() / 2, window.height() / 2), c.shown);
        EXPECT_EQ(box.Picture().size(), QSize(20, 10)) << "the picture itself is kept";
    }
}

}  // namespace
