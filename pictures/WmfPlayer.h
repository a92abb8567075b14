#pragma once
// Windows metafiles (.wmf), placeable or plain: the records, checked one by
// one with libUEMF, played onto a MetafileCanvas. The window the metafile
// sets is mapped onto the whole picture.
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

class WmfPlayer {
public:
    // Reads the header of the metafile in `data` (kept by the caller for
    // the player's life). Raises EInvalidGraphic when there is no valid
    // header, or a plain metafile sets no window extent.
    WmfPlayer(const unsigned char* data, size_t size);

    // The picture's size: the bounding box at 96 pixels per inch, or the
    // window extent of a plain metafile.
    QSize PictureSize() const { return pictureSize_; }

    // Plays every record onto `picture`, a transparent image of PictureSize().
    // Raises EInvalidGraphic at a damaged record.
    void Play(QImage& picture);

private:
    using Handler = void (WmfPlayer::*)(const char* record, uint32_t size);
    static const std::vector<Handler>& Handlers();

    [[noreturn]] static void Invalid();
    static void Check(int parsed);
    bool FindWindow(QPointF& origin, QSizeF& extent) const;
    std::optional<MetafileObject>& Slot(uint16_t index);
    void Create(MetafileObject object);

    void Mapping(const char* record, uint32_t size);
    void Attribute(const char* record, uint32_t size);
    void Clipping(const char* record, uint32_t size);
    void ObjectUse(const char* record, uint32_t size);
    void CreatePen(const char* record, uint32_t size);
    void CreateBrush(const char* record, uint32_t size);
    void CreateFont(const char* record, uint32_t size);
    void CreateRegion(const char* record, uint32_t size);
    void CreateOther(const char* record, uint32_t size);
    void Lines(const char* record, uint32_t size);
    void Shape(const char* record, uint32_t size);
    void Region(const char* record, uint32_t size);
    void Blit(const char* record, uint32_t size);
    void Text(const char* record, uint32_t size);

    const unsigned char* data_;
    size_t size_;
    size_t recordsAt_ = 0;  // where the first record after the header begins
    QSize pictureSize_;
    QPointF windowOrg_;  // the window the picture shows at first
    QSizeF windowExt_;
    MetafileCanvas* canvas_ = nullptr;
    std::vector<std::optional<MetafileObject>> objects_;
};
