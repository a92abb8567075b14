#pragma once
// Makes a window the active one as soon as it is on the screen. Asking the
// window manager alone is not enough: one that prevents focus stealing may
// never grant it, and the saver's frames run only while the application is
// active. So, once the window is exposed, it also takes the X input focus
// itself, which the server grants whatever the window manager thinks.
class QWidget;

// Takes effect at the window's next exposure (at once when it is exposed
// already), once.
void ActivateWhenShown(QWidget* window);
