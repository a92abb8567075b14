/*
 * Turns metafile bytes into a picture. The enhanced player is asked first whether it recognises
 * the data, and everything else goes to the Windows metafile player. The chosen player then gives
 * its picture size, a transparent picture of that size is made within the pixel limit, and the
 * player draws on it.
 */
#include "pictures/MetafileDecoder.h"

#include <cstring>
#include <vector>

#include "pictures/EmfPlayer.h"
#include "pictures/WmfPlayer.h"
#include "system/Exceptions.h"

namespace {

// Makes a transparent picture of `size`, within the pixel limit.
QImage TransparentPicture(QSize size, unsigned long long maxPixels) {
    // The width is widened before multiplying: 65536 x 65536 would overflow an int, but here gives
    // 4294967296, which the default limit of 67108864 refuses.
    if (static_cast<unsigned long long>(size.width()) * size.height() > maxPixels) {
        throw EOutOfMemory("Out of memory");
    }
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull()) throw EOutOfMemory("Out of memory");
    picture.fill(Qt::transparent);
    return picture;
}

template <typename Player>
QImage Play(Player& player, unsigned long long maxPixels) {
    QImage picture = TransparentPicture(player.PictureSize(), maxPixels);
    player.Play(picture);
    return picture;
}

}  // namespace

QImage DecodeMetafile(const unsigned char* data, size_t size, unsigned long long maxPixels) {
    // The records are read in place as structures: give them an aligned copy.
    std::vector<uint32_t> aligned((size + 3) / 4, 0);
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    // The words round up, so 5 bytes take 2 words and the last 3 bytes stay zero.
    if (size > 0) std::memcpy(aligned.data(), data, size);
    const auto* bytes = reinterpret_cast<const unsigned char*>(aligned.data());
    if (EmfPlayer::Recognises(bytes, size)) {
        EmfPlayer player(bytes, size);
        return Play(player, maxPixels);
    }
    WmfPlayer player(bytes, size);
    return Play(player, maxPixels);
}
