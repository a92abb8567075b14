#pragma once
// Draws one frame of the orbit into the 16-bit off-screen buffer: black,
// then the background when backgrounds are on, then pic1 ... pic4, so later
// pictures cover earlier ones and pic4 is on top.
#include <QImage>

struct OrbitState;
class PictureSlot;

void DrawFrame(QImage& buffer, const OrbitState& orbit, bool backgroundEnabled,
               const PictureSlot& background, const PictureSlot* const pictures[4]);
