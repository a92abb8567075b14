#pragma once
// Loads picture files by their extension (jpg, jpeg, bmp, dib, ico; any
// letter case) and converts them once to what the 16-bit off-screen buffer
// blits fastest: Format_RGB16, or Format_ARGB32_Premultiplied for pictures
// with transparency such as icons.
#include <QImage>

#include <cstddef>
#include <string>

// Reads the file whole, closes it, then decodes it. Raises EFOpenError when
// the file cannot be opened or is no regular file (a directory, a FIFO, a
// device), EOutOfMemory for a file larger than any picture (256 MiB) before
// reading it, EInvalidGraphic for an extension it does not know ("Unknown
// picture file extension (.%s)") or damaged data, EJPEG for a JPEG that
// cannot be decoded.
QImage LoadPictureFile(const std::string& name);

// Decodes file contents as the picture type the extension names (without
// the dot, any case), with the same errors as LoadPictureFile.
QImage DecodePicture(const std::string& extension, const unsigned char* data, size_t size);

// Converts any picture to the buffer's pixel format, keeping transparency.
QImage ConvertForBuffer(const QImage& picture);
