#pragma once
// The start-up of a saver run, before the message loop shows the window.

// Loads the settings, lists the archives, sets the display mode, loads the
// first background and pictures, and arms the timers and the grace period.
// Errors are not caught: they end the start-up.
void StartSaver();

// The first background (when backgrounds are on) and a first picture for
// each of the four slots, each picked at random and deleted once loaded.
void LoadFirstPictures();
