#pragma once
// Draws the Control Panel's two logos and the windows' icon. Everything is
// drawn here from nothing, so every build makes the same pictures.
#include <QImage>

// The colour logo: 181 x 113, 16 colours, "The Nirra" over four worlds
// circling a sun.
QImage DrawColourLogo();

// The two-colour logo: 133 x 120, black and white, a ringed planet.
QImage DrawMonoLogo();

// The windows' icon: 32 x 32 with transparency, a sun and one world.
QImage DrawWindowIcon();
