#pragma once
// The state of one saver run: what the start-up sets, and what the frame
// step, the change timers, the input handlers and the end of the run read
// and change between events. The settings record (config) and the windows
// live apart; everything else a run holds is here, one field each.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "archive/ContentSelection.h"
#include "saver/Orbit.h"
#include "saver/PictureChanges.h"
#include "system/NameList.h"
#include "system/PrivateWorkDir.h"

struct SaverRun {
    // Where the four pictures stand on their orbit and where the background
    // has drifted; the frame step advances it once a frame.
    OrbitState Orbit;
    // Mouse moves over the drawing area since start-up; never lowered. The
    // sixth and every later one count as activity.
    int32_t MouseMoveCount = 0;
    // The picture changes: SlotTurn, the slot the last change filled (0 to
    // 3), and RecentPictures, the last four accepted names.
    PictureChanges Changes;
    // The full path of the background extracted last, by the start-up or by
    // a background change; its file is deleted once loaded.
    std::string CurrentBackgroundFile;
    // The pictures a change picks from: the entry names of "pics.ar", then
    // the paths of the user's own pictures; listed by the start-up.
    NameList pictures;
    // How many of the first `pictures` are entry names of "pics.ar", which
    // are only ever files of the working folder; the items after them are
    // the user's own. All of them until the start-up lists the archive.
    size_t pictureEntryNames = ContentSelection::kAllEntryNames;
    // Entry names of "bg.ar", listed by the start-up.
    NameList backgrounds;
    // Entry names of "music.ar", listed by the start-up.
    NameList songs;
    // The random picks of pictures, backgrounds and songs: the generator,
    // the archives they read, PickedCustomPicture, and CurrentSongFile, the
    // song extracted last, deleted when the saver ends.
    ContentSelection Selection;
    // Whether the run may play songs: a preview never does, and of the
    // hosted runs beside one another (one a monitor) only one does.
    bool PlaysMusic = true;
    // The private folder the run works in, where every extracted file lands;
    // made when the saver run is set up, removed with everything in it when
    // it is reset, and null outside a saver run.
    std::unique_ptr<PrivateWorkDir> WorkingFolder;
};
