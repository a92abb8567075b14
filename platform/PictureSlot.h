#pragma once
// One picture held in memory for the saver's frames: a picture slot of the
// saver window (pic1 ... pic4, backgroundpic). It keeps the picture in the
// off-screen buffer's pixel format, so drawing it is a plain copy.
#include <QImage>

#include <string>

class PictureSlot {
public:
    // Loads a picture file; the slot's picture is replaced only once the new
    // one has loaded, so on any error the previous picture stays.
    void LoadFromFile(const std::string& name);

    // Takes a picture made in memory, converted to the buffer's format.
    void Assign(const QImage& picture);

    bool Empty() const { return picture_.isNull(); }
    int Width() const { return picture_.width(); }    // 0 when empty
    int Height() const { return picture_.height(); }  // 0 when empty
    const QImage& Picture() const { return picture_; }

    // Draws the picture at its own size with its top-left corner at (x, y)
    // into a Format_RGB16 buffer, clipped to the buffer; any coordinates are
    // allowed. An empty slot draws nothing.
    void DrawAt(QImage& buffer, int x, int y) const;

private:
    QImage picture_;
};
