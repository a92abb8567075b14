#pragma once
// A picture on a window, stretched to its box. Empty until a picture is
// given or loaded.
#include <QImage>
#include <QWidget>

#include <string>

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent);

    // Loads through the picture loader; on any error the loader's exception
    // goes to the caller and the previous picture stays.
    void LoadFromFile(const std::string& name);
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};
