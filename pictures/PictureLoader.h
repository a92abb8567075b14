#pragma once
// Loads picture files by their extension (jpg, jpeg, bmp, dib, ico, wmf,
// emf; any letter case) and converts them once to what the 16-bit
// off-screen buffer blits fastest: Format_RGB16, or
// Format_ARGB32_Premultiplied for pictures with transparency such as icons
// and metafiles.
#include <QImage>

#include <cstddef>
#include <string>
#include <vector>

#include "pictures/PictureFile.h"

// Reads the file whole, closes it, then decodes it. Raises EFOpenError when
// the file cannot be opened or is no regular file (a directory, a FIFO, a
// device), EOutOfMemory for a file larger than any picture (256 MiB) before
// reading it or a picture too large to hold, EInvalidGraphic for an
// extension it does not know ("Unknown picture file extension (.%s)") or
// damaged data ("Metafile is not valid" for a metafile), EJPEG for a JPEG
// that cannot be decoded.
QImage LoadPictureFile(const std::string& name);

// The first half of LoadPictureFile: refuses an unknown extension before
// the file is touched, then opens the file, with the same errors. The
// caller may delete the file as soon as it returns.
PictureFile OpenPictureFile(const std::string& name);

// The second half: reads the opened file whole, closes it and decodes it,
// with the same errors. Touches no global state but the registered
// extensions (registered at start-up), so it may run on any thread.
QImage DecodePictureFile(PictureFile& file);

// Decodes file contents as the picture type the extension names (without
// the dot, any case), with the same errors as LoadPictureFile.
QImage DecodePicture(const std::string& extension, const unsigned char* data, size_t size);

// Converts any picture to the buffer's pixel format, keeping transparency.
QImage ConvertForBuffer(const QImage& picture);

// One kind of picture file the loader reads, for the lists of file types of
// open dialogs.
struct PictureFormat {
    std::string Extension;    // without the dot, as it is listed
    std::string Description;  // for example "JPEG Image File"
};

// Every extension the loader knows, the registered ones included.
std::vector<PictureFormat> PictureFormats();

// Makes files with this extension (any letter case) load as JPEG. An
// extension the loader already knows keeps its decoder and its place.
void RegisterJpegFormat(const std::string& extension, const std::string& description);
