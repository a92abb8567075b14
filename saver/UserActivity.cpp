#include "saver/UserActivity.h"

#include <unistd.h>

#include "archive/ContentSelection.h"
#include "password/TForm5.h"
#include "platform/Application.h"
#include "platform/FrameTimer.h"
#include "platform/RegularFileExists.h"
#include "platform/Timer.h"
#include "saver/TForm1.h"
#include "settings/Tconfig.h"

int32_t MouseMoveCount = 0;

void UserActivity() {
    if (Form1->MouseExitTimer->Enabled() || Form5->isVisible()) {
        return;
    }
    ChangePasswordMode = 0;
    Form5->password->setEchoMode(QLineEdit::Password);
    if (config.PasswordEnabled) {
        // The saver animates on behind the window until the password is
        // typed; the window's own checking joins here.
        Form5->show();
        Form5->raise();
        Form5->activateWindow();
    } else {
        ExitSaver();
    }
}

void ExitSaver() {
    const std::string& song = Selection().CurrentSongFile;
    if (!song.empty() && RegularFileExists(song)) {
        unlink(song.c_str());  // a failure leaves the file, unreported
    }
    Form1->DXTimer1->SetEnabled(false);
    if (auto* app = Application::Instance()) {
        app->Terminate();
    }
}
