#pragma once
// The fonts of the dialogs. The windows were laid out for "MS Sans Serif"
// 8 point and "Times New Roman", which a Linux desktop does not have; these
// are metric-close substitutes from Debian's fonts-liberation package at
// explicit pixel sizes, so every text fits its fixed box whatever the
// screen's dots per inch.
#include <QFont>

// The dialogs' text font: Liberation Sans at 10 pixels. At 11 pixels the
// password window's 241-pixel label would cut its longest text.
QFont DialogFont();

// A serif face (Liberation Serif, metric-compatible with Times New Roman)
// at the given pixel size.
QFont SerifFont(int pixelSize, bool italic);
