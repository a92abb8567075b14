#pragma once
// Draws the bundled pictures and backgrounds. Everything is computed from
// the picture's number, so every build draws the same images.
#include <QImage>

// Picture `number` (1 to 12) of `width` x `height`: a colourful motif of its
// own with a banner reading "The Nirra" and the number. With `round` the
// corners outside a disc are transparent (for the icon).
QImage DrawPicture(int number, int width, int height, bool round);

// Background `number` (1 to 4): a calm, wide scene that the saver lets drift
// behind the pictures.
QImage DrawBackground(int number, int width, int height);
