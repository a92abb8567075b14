#include "saver/StartSaver.h"

#include "archive/ContentSelection.h"
#include "pictures/DecodeTogether.h"
#include "pictures/PictureLoader.h"
#include "saver/Music.h"
#include "saver/SaverRun.h"
#include "saver/SaverWindow.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "system/InOutError.h"

void StartSaver(SaverWindow& window, Settings& settings, SaverRun& run) {
    run.Orbit.SeparationFactor = 0.7;
    LoadSettings(settings);
    ContentSelection& selection = run.Selection;
    selection.Randomize();

    // A change picks from the archive's pictures and the user's own.
    selection.SelectArchive(selection.PicturesArchive);
    selection.ListSelectedArchive(run.pictures);
    run.pictureEntryNames = run.pictures.size();
    settings.CustomPictures.clear();
    LoadCustomPictures(settings.CustomPictures);
    run.pictures.insert(run.pictures.end(), settings.CustomPictures.begin(),
                        settings.CustomPictures.end());
    // A missing "bg.ar" leaves "pics.ar" selected, which then serves the
    // backgrounds too.
    selection.SelectArchive(selection.BackgroundsArchive);
    selection.ListSelectedArchive(run.backgrounds);

    window.SetDisplayMode();
    LoadFirstPictures(window, settings, run);

    window.StartChangeTimers(settings);

    selection.SelectArchive(selection.SongsArchive);
    selection.ListSelectedArchive(run.songs);
    // The song is picked and extracted now, so a missing or damaged archive
    // ends the start-up here. Loading the sound libraries and opening the
    // song take longer than the rest of the start-up together: that waits
    // until the first frame has shown, and a failure there still ends the
    // start-up (see SaverWindow::AfterFirstFrame).
    const MusicMode music = run.PlaysMusic ? settings.Music : MusicMode::Never;
    const std::string song = PickFirstSong(music, run.songs, selection);
    if (!song.empty()) {
        window.AfterFirstFrame([&window, song] {
            PlaySong(song, window.PlayerActions(SaverWindow::SongOpening::AtOnce));
        });
    }

    window.StartFrames();
    window.StartGracePeriod();
    run.MouseMoveCount = 0;
}

void LoadFirstPictures(SaverWindow& window, const Settings& settings, SaverRun& run) {
    // JPEG files are known to the picture loader by their extension in any
    // letter case, so nothing needs registering here.
    ContentSelection& selection = run.Selection;
    // Picked and opened in turn, each file deleted once open; decoded
    // together, so the first frame waits for the slowest picture only.
    std::vector<PictureFile> files;
    int backgroundDeletion = 0;
    if (settings.BackGroundEnabled) {
        std::string& name = run.CurrentBackgroundFile;
        name = selection.PickBackground(run.backgrounds);
        files.push_back(OpenPictureFile(name));
        backgroundDeletion = selection.DeleteExtractedFile(name);
    }
    for (size_t k = 0; k < SaverWindow::PictureCount; ++k) {
        const std::string name = selection.PickPicture(run.pictures, run.pictureEntryNames);
        files.push_back(OpenPictureFile(name));
        selection.DeleteTempPicture(name);
    }
    const std::vector<DecodedPicture> decoded = DecodeTogether(files);
    size_t next = 0;
    if (settings.BackGroundEnabled) {
        window.SetBackground(decoded[next++].Get());
        // Unlike a later background change, the start-up reports a file it
        // cannot delete.
        if (backgroundDeletion) {
            throw InOutError(backgroundDeletion);
        }
    }
    for (size_t k = 0; k < SaverWindow::PictureCount; ++k) {
        window.SetPicture(k, decoded[next++].Get());
    }
}
