#include "app/RunModeSetup.h"

#include <memory>

#include "app/Wiring.h"
#include "controlpanel/TForm2.h"
#include "display/ScreenCovers.h"
#include "display/ScreenHold.h"
#include "password/TForm5.h"
#include "saver/SaverRun.h"
#include "saver/StartSaver.h"
#include "saver/TForm1.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "system/PrivateWorkDir.h"

namespace {

// Held while a saver run asks for a password: the keyboard and the pointer
// are the saver's, and its window refuses to close.
std::unique_ptr<ScreenHold> screenHold;
// Black windows over the screens the saver does not draw on.
std::unique_ptr<ScreenCovers> screenCovers;
// The Control Panel of the settings run.
TForm2* controlPanel = nullptr;

void SetUpSaver() {
    // Extracted pictures, backgrounds and songs land in the run's private
    // folder, never among the user's own files.
    CurrentRun().WorkingFolder = std::make_unique<PrivateWorkDir>();
    CurrentRun().Selection.WorkingFolder = CurrentRun().WorkingFolder->Path();
    Form1 = new TForm1;
    Form5 = new TForm5;
    Form1->Activity = SaverActivityActions();
    Form5->Actions = PasswordActions();
    Form5->SetOwnerWindow(Form1);
    Form5->hide();
    Form1->move(0, 0);
    StartSaver();
    screenCovers = std::make_unique<ScreenCovers>(Form1);
    ForwardCoverInput(*screenCovers);
    if (config.PasswordEnabled) {
        screenHold = std::make_unique<ScreenHold>(Form1);
    }
}

void SetUpPasswordSetting() {
    Form5 = new TForm5;
    Form5->Actions = PasswordActions();
    Form5->Label1->setText("Please Enter a Password :");
    // The first load writes the defaults of missing values into the store,
    // the second reads them into the record.
    LoadSettings(config);
    LoadSettings(config);
    config.PasswordEnabled = true;
    Form5->ChangePasswordMode = PasswordWindowMode::SetPassword;
}

void SetUpSettings() {
    controlPanel = new TForm2(config);
}

template <class FormClass>
void Free(FormClass*& form) {
    delete form;
    form = nullptr;
}

}  // namespace

void SetUpRunMode(RunMode mode) {
    switch (mode) {
    case RunMode::Saver: SetUpSaver(); break;
    case RunMode::SetPassword: SetUpPasswordSetting(); break;
    case RunMode::Settings: SetUpSettings(); break;
    case RunMode::Preview: break;
    }
}

void FreeForms() {
    screenHold.reset();
    screenCovers.reset();
    Free(Form1);
    Free(controlPanel);
    Free(Form5);
}

void LeaveWorkingFolder() {
    CurrentRun().WorkingFolder.reset();
}
