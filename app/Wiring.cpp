#include "app/Wiring.h"

#include "display/ScreenCovers.h"
#include "password/TForm5.h"
#include "saver/SaverRun.h"
#include "saver/TForm1.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "ui/Timer.h"

namespace {

// Ends the saver run: the run's song file goes, the frames stop and the
// loop ends.
void ExitSaverRun() {
    if (Form1) {
        ExitSaver(CurrentRun().Selection.CurrentSongFile, *Form1->DXTimer1);
    }
}

// Shows the password window over the running saver, which animates on.
void ShowPasswordOverSaver() {
    Form5->show();
    Form5->raise();
    Form5->activateWindow();
}

}  // namespace

UserActivityActions SaverActivityActions() {
    return {
        [] { return Form5->isVisible(); },
        [] { Form5->PrepareToUnlock(); },
        ShowPasswordOverSaver,
        ExitSaverRun,
    };
}

PasswordWindowActions PasswordActions() {
    return {
        ExitSaverRun,
        [] { SaveSettings(config); },
        [] {
            if (Form1) Form1->MouseExitTimer->SetEnabled(true);
        },
    };
}

void ForwardCoverInput(ScreenCovers& covers) {
    covers.OnMouseMove = [] {
        if (Form1) Form1->DXDraw1MouseMove();
    };
    covers.OnKeyPress = [](const std::string&) {
        if (Form1) Form1->DXDraw1KeyPress();
    };
}
