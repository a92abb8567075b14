#pragma once
// Draws one frame of the orbit into the 16-bit off-screen buffer: black,
// then the background when backgrounds are on, then pictureSlots[0] ... pictureSlots[3], so later
// pictures cover earlier ones and pictureSlots[3] is on top.
#include <QImage>

struct OrbitState;
class PictureSlot;

void DrawFrame(QImage& buffer, const OrbitState& orbit, bool backgroundEnabled,
               const PictureSlot& background, const PictureSlot* const pictures[4]);
