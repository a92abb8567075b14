#pragma once
// A picture on a window, stretched to its box. Empty until a picture is
// given or loaded. A picture given with a double-size version shows that
// version where the window is scaled up (on a HiDPI screen), so it stays
// sharp there.
#include <QImage>
#include <QWidget>

#include <string>

class QPainter;

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent);

    // Loads through the picture loader; on any error the loader's exception
    // goes to the caller and the previous picture stays.
    void LoadFromFile(const std::string& name);
    // `doubleSize` is the same picture drawn at twice the width and height;
    // without it the picture is stretched on a scaled-up window too.
    void SetPicture(const QImage& picture, const QImage& doubleSize = QImage());
    const QImage& Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage& PictureFor(const QPainter& painter) const;

    QImage picture_;
    QImage doubleSize_;
};
