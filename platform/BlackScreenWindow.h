#pragma once
// What the windows that take a whole screen for the saver share: no border,
// on top of everything, black where nothing is drawn, no mouse pointer, and
// every mouse move reported, not only those with a button down.
class QWidget;

void MakeBlackScreenWindow(QWidget& window);
