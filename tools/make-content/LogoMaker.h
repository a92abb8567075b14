#pragma once
// Draws the Control Panel's two logos and the windows' icon. Everything is
// drawn here from nothing, so every build makes the same pictures. Each is
// drawn at a scale: 1 for an ordinary screen, 2 for a screen whose windows
// are scaled up (a HiDPI screen), where the same drawing at twice the
// pixels stays sharp. The sizes below are those at scale 1.
#include <QImage>

// The colour logo: 181 x 113, 16 colours, "The Nirra" over four worlds
// circling a sun.
QImage DrawColourLogo(int scale = 1);

// The two-colour logo: 133 x 120, black and white, a ringed planet.
QImage DrawMonoLogo(int scale = 1);

// The windows' icon: 32 x 32 with transparency, a sun and one world (at
// scale 2, the icon's 64-pixel size).
QImage DrawWindowIcon(int scale = 1);
