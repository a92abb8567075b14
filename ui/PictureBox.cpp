#include "ui/PictureBox.h"

#include <QPainter>

#include "pictures/PictureLoader.h"

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

void PictureBox::LoadFromFile(const std::string& name) {
    SetPicture(LoadPictureFile(name));
}

void PictureBox::SetPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void PictureBox::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), picture_);
}
