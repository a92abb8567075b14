#pragma once
// One picture held in memory for the saver's frames: one of the saver
// window's four picture slots or its background slot. It keeps the picture
// in the off-screen buffer's pixel format, so drawing it is a plain copy.
#include <QImage>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class PictureDecodes;

class PictureSlot {
public:
    PictureSlot() = default;
    // A decode still under way finds the slot gone and leaves it alone.
    ~PictureSlot();
    PictureSlot(const PictureSlot&) = delete;
    PictureSlot& operator=(const PictureSlot&) = delete;

    // Loads a picture file; the slot's picture is replaced only once the new
    // one has loaded, so on any error the previous picture stays.
    void LoadFromFile(const std::string& name);

    // Opens the picture file now, so the caller may delete it at once, and
    // reads and decodes it on `decodes`: the slot takes the picture when the
    // decode is over, between two frames, unless a later load or picture for
    // the slot came first. Raises the opening's errors at once (an unknown
    // extension, a file that cannot be opened or is too large); a failure of
    // the read or the decode goes to the default error report later. On any
    // error the previous picture stays.
    void LoadFromFileInBackground(const std::string& name, PictureDecodes& decodes);

    // Takes a picture made in memory, converted to the buffer's format.
    void Assign(const QImage& picture);

    bool Empty() const { return picture_.isNull(); }
    int Width() const { return picture_.width(); }    // 0 when empty
    int Height() const { return picture_.height(); }  // 0 when empty
    const QImage& Picture() const { return picture_; }
    // Whether drawing the picture covers every pixel of its area: it has no
    // transparency. False when empty.
    bool Opaque() const { return picture_.format() == QImage::Format_RGB16; }

    // Draws the picture at its own size with its top-left corner at (x, y)
    // into a Format_RGB16 buffer, clipped to the buffer; any coordinates are
    // allowed. An empty slot draws nothing.
    void DrawAt(QImage& buffer, int x, int y) const;

private:
    // A new picture replaces whatever decodes are still under way for the
    // slot.
    uint64_t Supersede();

    QImage picture_;
    // The number of the slot's newest load or picture, shared with its
    // decodes under way: a decode whose number is no longer the newest is
    // dropped, so pictures never arrive out of order.
    std::shared_ptr<std::atomic<uint64_t>> newest_ = std::make_shared<std::atomic<uint64_t>>(0);
};
