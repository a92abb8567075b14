#include "ui/PictureBox.h"

#include <QPainter>

#include "pictures/PictureLoader.h"

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

void PictureBox::LoadFromFile(const std::string& name) {
    SetPicture(LoadPictureFile(name));
}

void PictureBox::SetPicture(const QImage& picture, const QImage& doubleSize) {
    picture_ = picture;
    doubleSize_ = doubleSize;
    update();
}

// The double-size picture where the painter draws more than one device
// pixel a window pixel (the window's screen scales it up); the picture
// itself elsewhere. Chosen at each paint, as a window may move to a screen
// of another scale.
const QImage& PictureBox::PictureFor(const QPainter& painter) const {
    const QTransform& toDevice = painter.deviceTransform();
    const bool scaledUp = toDevice.m11() > 1.0 || toDevice.m22() > 1.0;
    return scaledUp && !doubleSize_.isNull() ? doubleSize_ : picture_;
}

void PictureBox::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), PictureFor(painter));
}
