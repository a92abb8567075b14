#include "saver/StartSaver.h"

#include <cerrno>
#include <unistd.h>

#include "archive/ContentSelection.h"
#include "display/FrameTimer.h"
#include "saver/Music.h"
#include "saver/SaverRun.h"
#include "saver/TForm1.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "system/InOutError.h"
#include "system/RegularFileExists.h"
#include "ui/Timer.h"

void StartSaver() {
    SaverRun& run = CurrentRun();
    run.Orbit.SeparationFactor = 0.7;
    // The first load writes the defaults of missing values into the store,
    // the second reads them into the record.
    LoadSettings(config);
    LoadSettings(config);
    ContentSelection& selection = run.Selection;
    selection.Randomize();

    selection.SelectArchive(selection.PicturesArchive);
    selection.ListSelectedArchive(run.pictures);
    LoadCustomPictures(run.pictures);
    // A missing "bg.ar" leaves "pics.ar" selected, which then serves the
    // backgrounds too.
    selection.SelectArchive(selection.BackgroundsArchive);
    selection.ListSelectedArchive(run.backgroundfiles);

    Form1->SetDisplayMode();
    LoadFirstPictures();

    Form1->backgroundTimer->SetInterval(config.BackGroundSpeed);
    Form1->backgroundTimer->SetEnabled(config.BackGroundEnabled);
    Form1->BitMapTimer->SetInterval(config.PicChangeSpeed);
    Form1->BitMapTimer->SetEnabled(true);

    selection.SelectArchive(selection.SongsArchive);
    selection.ListSelectedArchive(run.songs);
    StartMusic(config.Music, run.songs, selection,
               Form1->MusicActions(TForm1::SongOpening::AtOnce));

    Form1->DXTimer1->SetEnabled(true);
    Form1->MouseExitTimer->SetEnabled(true);
    run.MouseMoveCount = 0;
}

void LoadFirstPictures() {
    // JPEG files are known to the picture loader by their extension in any
    // letter case, so nothing needs registering here.
    SaverRun& run = CurrentRun();
    ContentSelection& selection = run.Selection;
    if (config.BackGroundEnabled) {
        std::string& name = run.CurrentBackgroundFile;
        name = selection.PickBackground(run.backgroundfiles);
        Form1->backgroundpic.LoadFromFile(name);
        // Unlike a later background change, the start-up reports a file it
        // cannot delete.
        if (RegularFileExists(name) && unlink(name.c_str()) != 0) {
            throw InOutError(errno);
        }
    }
    for (PictureSlot* slot : {&Form1->pic1, &Form1->pic2, &Form1->pic3, &Form1->pic4}) {
        const std::string name = selection.PickPicture(run.pictures);
        slot->LoadFromFile(name);
        selection.DeleteTempPicture(name);
    }
}
