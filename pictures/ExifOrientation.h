#pragma once
// The Exif orientation of a photo: cameras and phones store the picture as
// the sensor saw it and say in a tag of their Exif segment how to turn it
// for viewing. The segment comes from outside: every offset and count in it
// is checked against its length before it is followed.
#include <QImage>

#include <cstddef>

// Whether an APP1 segment's data is Exif data: it starts with "Exif\0\0".
// (XMP and other data come in APP1 segments too.)
bool IsExifSegment(const unsigned char* data, size_t size);

// The orientation tag (0x0112) of the first image directory of an APP1
// segment's data (starting at "Exif\0\0"): 1 to 8 as Exif numbers them,
// 1 (stored upright) when the data is no Exif segment, is damaged, or holds
// no valid orientation.
int ExifOrientation(const unsigned char* data, size_t size);

// The picture turned and mirrored as `orientation` (1 to 8) says, so it
// shows upright; orientations 5 to 8 swap its width and height. Any other
// value leaves it as it is. Raises EOutOfMemory when the turned copy
// cannot be made.
QImage TurnUpright(const QImage& picture, int orientation);
