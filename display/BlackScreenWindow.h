#pragma once
// What the windows that take a whole screen for the saver share: no border,
// on top of everything, black where nothing is drawn, no mouse pointer, and
// every mouse move reported, not only those with a button down.
class QWidget;

void MakeBlackScreenWindow(QWidget& window);

// Keeps the window over the whole of its screen from now on: when that
// screen changes size, and when the system moves the window to another
// screen because its own went away (a monitor unplugged). Without this, and
// without a window manager to do it, the window would keep its old place
// and the screen it landed on would show the desktop around it.
void KeepFillingItsScreen(QWidget& window);
