#pragma once
// Makes a window the active one. Asking the window manager alone is not
// enough: one that prevents focus stealing may never grant it, and X
// ignores a request stamped with an older time than the last focus change
// (another program that took the focus meanwhile). So the window also takes
// the X input focus itself, stamped with the server's current time, which
// the server grants whatever the window manager thinks.
class QWidget;

// Takes effect at the window's next exposure (at once when it is exposed
// already), once. The saver's frames run only while the application is
// active.
void ActivateWhenShown(QWidget* window);

// Takes the activation and the input focus now, for a window that is on the
// screen (one taking back what another program took).
void TakeInputFocus(QWidget* window);
