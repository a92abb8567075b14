/*
 * Builds a frame from back to front in the buffer, taking positions from the orbit state without
 * changing it, and blackens only what an opaque background will not overwrite.
 */
#include "saver/OrbitFrame.h"

#include <QRect>
#include <QRegion>

#include <cstdint>
#include <cstring>

#include "display/PictureSlot.h"
#include "saver/Orbit.h"

namespace {

void FillBlack(QImage& buffer, const QRect& area) {
    const size_t bytes = static_cast<size_t>(area.width()) * sizeof(uint16_t);
    // QRect's bottom() is the last row inside the area, hence the <=.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        std::memset(reinterpret_cast<uint16_t*>(buffer.scanLine(y)) + area.left(), 0, bytes);
    }
}

// Black goes only where an opaque background leaves the buffer uncovered:
// it overwrites the rest, and blackening that first would write the
// frame's largest area twice.
void FillAroundBackground(QImage& buffer, const PictureSlot* background, int x, int y) {
    // Clipped to the buffer: a 640 x 480 background at (-20, -10) in a 640 x 480 buffer covers 620
    // x 470 pixels, which leaves 20 columns on the right and 10 rows at the bottom to blacken.
    const QRect covered = background && background->Opaque()
                              ? QRect(x, y, background->Width(), background->Height()) &
                                    buffer.rect()
                              : QRect();
    if (covered.isEmpty()) {
        buffer.fill(0);
        return;
    }
    for (const QRect& strip : QRegion(buffer.rect()) - QRegion(covered)) {
        FillBlack(buffer, strip);
    }
}

}  // namespace

void DrawFrame(QImage& buffer, const OrbitState& orbit, bool backgroundEnabled,
               const PictureSlot& background, const PictureSlot* const pictures[4]) {
    const PictureSlot* shown = backgroundEnabled ? &background : nullptr;
    FillAroundBackground(buffer, shown, orbit.BackgroundX, orbit.BackgroundY);
    if (shown) {
        shown->DrawAt(buffer, orbit.BackgroundX, orbit.BackgroundY);
    }
    for (int k = 0; k < 4; ++k) {
        pictures[k]->DrawAt(buffer, orbit.SlotX[k], orbit.SlotY[k]);
    }
}
