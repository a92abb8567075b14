/*
 * Decodes one picture from memory by wrapping the bytes in a read-only buffer for QImageReader and
 * raising on a null result.
 */
#include "pictures/QtPictureReader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include "system/Exceptions.h"

QImage ReadWithQt(const char* format, const unsigned char* data, size_t size,
                  const char* invalidMessage, int index) {
    // fromRawData makes no copy, so `data` must stay alive until the read below is done.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                               static_cast<qsizetype>(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device, format);
    reader.setAutoTransform(false);
    if (index > 0 && !reader.jumpToImage(index)) throw EInvalidGraphic(invalidMessage);
    QImage picture = reader.read();
    if (picture.isNull()) throw EInvalidGraphic(invalidMessage);
    return picture;
}
