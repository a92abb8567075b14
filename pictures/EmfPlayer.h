#pragma once
// Enhanced metafiles (.emf): the records, checked one by one with libUEMF,
// played onto a MetafileCanvas. EMF+ records ride in comment records and
// are skipped; files that carry them also carry the plain records, which
// draw the same picture.
#include <QImage>
#include <QPointF>
#include <QSize>
#include <QSizeF>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "pictures/MetafileObjects.h"

class MetafileCanvas;

class EmfPlayer {
public:
    // Reads the header of the metafile in `data` (4-byte aligned, kept by
    // the caller for the player's life). Raises EInvalidGraphic when it is
    // not an EMF header.
    EmfPlayer(const unsigned char* data, size_t size);

    // The picture's size: the frame rectangle in the reference device's pixels.
    QSize PictureSize() const { return pictureSize_; }

    // Plays every record onto `picture`, a transparent image of PictureSize().
    // Raises EInvalidGraphic at a damaged record.
    void Play(QImage& picture);

    // True when the data begins like an EMF header.
    static bool Recognises(const unsigned char* data, size_t size);

private:
    using Handler = void (EmfPlayer::*)(const char* record, uint32_t size);
    static const std::vector<Handler>& Handlers();
    static bool Played(uint32_t type);

    [[noreturn]] static void Invalid();
    void PlayRecord(const char* record, uint32_t type, uint32_t size);
    std::optional<MetafileObject>& Slot(uint32_t index);
    QImage RecordBitmap(const char* record, uint32_t size, uint32_t usage, uint32_t offBmi,
                        uint32_t cbBmi, uint32_t offBits, uint32_t cbBits) const;

    // Record and P: the record of 32-bit or of 16-bit points, and its point.
    template <typename Record, typename P>
    void Polyline(const char* record, uint32_t size);
    template <typename Record, typename P>
    void PolyPolyline(const char* record, uint32_t size);
    void Mapping(const char* record, uint32_t size);
    void Attribute(const char* record, uint32_t size);
    void Clipping(const char* record, uint32_t size);
    void DeviceState(const char* record, uint32_t size);
    void ObjectUse(const char* record, uint32_t size);
    void CreatePen(const char* record, uint32_t size);
    void CreateBrush(const char* record, uint32_t size);
    void CreateFont(const char* record, uint32_t size);
    void CreateOther(const char* record, uint32_t size);
    void Shape(const char* record, uint32_t size);
    void PathRecord(const char* record, uint32_t size);
    void Region(const char* record, uint32_t size);
    void Blit(const char* record, uint32_t size);
    void DibBlit(const char* record, uint32_t size);
    void Text(const char* record, uint32_t size);

    const unsigned char* data_;
    size_t size_;
    QSize pictureSize_;
    QPointF frameOrigin_;   // the frame's top-left corner in reference device pixels
    QSizeF pixelsPerMm_;    // the reference device's resolution
    uint32_t handles_ = 0;  // the object table's size
    MetafileCanvas* canvas_ = nullptr;
    std::vector<std::optional<MetafileObject>> objects_;
};
