#include "saver/Orbit.h"

#include <cmath>
#include <numbers>

#include "settings/Settings.h"

namespace {

constexpr double Pi = std::numbers::pi;

// The radius follows the chosen mode; Constant, and a code no mode has,
// leaves the factor as it is.
void AdvanceSeparation(OrbitState& orbit, SeparationMode separation) {
    if (separation == SeparationMode::InAndOut) {
        orbit.SeparationFactor = std::sin(orbit.Angle * Pi / 180) * 1.5;
    } else if (separation == SeparationMode::OutOnly) {
        orbit.SeparationFactor = orbit.SeparationFactor + 0.01;
        if (orbit.SeparationFactor > 3.0) {
            orbit.SeparationFactor = 0;
        }
    }
}

// Picture k sits 90 degrees after picture k - 1, its centre on the ellipse.
void PlaceSlots(OrbitState& orbit, const int widths[4], const int heights[4]) {
    for (int k = 0; k < 4; ++k) {
        const double phi = (orbit.Angle + 90.0 * k) * Pi / 180;
        orbit.SlotX[k] = static_cast<int32_t>(
            std::trunc(std::cos(phi) * (orbit.CentreX * orbit.SeparationFactor) +
                       (orbit.CentreX - widths[k] / 2)));
        orbit.SlotY[k] = static_cast<int32_t>(
            std::trunc(std::sin(phi) * (orbit.CentreY * orbit.SeparationFactor) +
                       (orbit.CentreY - heights[k] / 2)));
    }
}

// The background swings between -2c and 0 across and -2d and 0 down.
void PlaceBackground(OrbitState& orbit) {
    const int32_t c = orbit.CentreX / 10;
    const int32_t d = orbit.CentreY / 10;
    orbit.BackgroundX = static_cast<int32_t>(std::trunc(std::cos(2 * orbit.Angle * Pi / 720) * c)) -
                        c;
    orbit.BackgroundY = static_cast<int32_t>(std::trunc(std::sin(5 * orbit.Angle * Pi / 720) * d)) -
                        d;
}

}  // namespace

void AdvanceOrbit(OrbitState& orbit, const Settings& settings, int screenWidth, int screenHeight,
                  const int widths[4], const int heights[4]) {
    orbit.Angle = orbit.Angle + settings.RotateSpeed / 100.0;
    AdvanceSeparation(orbit, settings.Separation);
    orbit.CentreX = screenWidth / 2;
    orbit.CentreY = screenHeight / 2;
    PlaceSlots(orbit, widths, heights);
    PlaceBackground(orbit);
}
