#pragma once
// Where the saver's buffer lies on the screen: as large as fits with its
// aspect ratio kept, centred, with black bars on the rest.
#include <QRect>
#include <QSize>

// The place of a picture of size `buffer` scaled into `area`; an empty
// rectangle when either size is empty.
QRect FitRect(QSize buffer, QSize area);
