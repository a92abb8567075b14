#pragma once
// The start-up of a saver run, before the message loop shows the window.
struct SaverRun;
class SaverWindow;
struct Settings;

// Loads the settings into `settings`, lists the archives into `run`, sets
// the window's display mode, loads the first background and pictures,
// starts the music where the run plays it, and arms the timers and the
// grace period. `settings` and `run` are the record
// and the run the window was made with. Errors are not caught: they end the
// start-up.
void StartSaver(SaverWindow& window, Settings& settings, SaverRun& run);

// The first background (when backgrounds are on) and a first picture for
// each of the four slots, each picked at random and deleted once loaded.
void LoadFirstPictures(SaverWindow& window, const Settings& settings, SaverRun& run);
