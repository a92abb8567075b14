#include "saver/OrbitFrame.h"

#include "display/PictureSlot.h"
#include "saver/Orbit.h"

void DrawFrame(QImage& buffer, const OrbitState& orbit, bool backgroundEnabled,
               const PictureSlot& background, const PictureSlot* const pictures[4]) {
    buffer.fill(0);
    if (backgroundEnabled) {
        background.DrawAt(buffer, orbit.BackgroundX, orbit.BackgroundY);
    }
    for (int k = 0; k < 4; ++k) {
        pictures[k]->DrawAt(buffer, orbit.SlotX[k], orbit.SlotY[k]);
    }
}
