#pragma once
// The Control Panel window of the settings run: shows the settings record,
// lets the user change every setting straight in the record, the list of
// the user's own pictures included, shows a preview of a picture, and saves
// everything with "Done".
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "system/NameList.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ComboBox.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/ListBox.h"
#include "ui/PictureBox.h"
#include "ui/RadioButton.h"
#include "ui/ScrollBar.h"

struct Settings;

class ControlPanel : public Form {
    Q_OBJECT
public:
    // The window shows and edits `settings`, which must outlive it.
    explicit ControlPanel(Settings& settings, QWidget* parent = nullptr);

    // Sets every control from the record, each field read afresh at its
    // step, since the handlers a step sets off may change the record.
    void ShowSettings();

    // The controls' handlers, named after what they do. A setting the user
    // changes goes into the record at once, and into the store only with
    // "Done".
    void OnScreenModeChange();
    void OnMusicNever();
    void OnMusicPlayOnce();
    void OnMusicRepeatedly();
    void OnSeparationConstant();
    void OnSeparationInOut();
    void OnSeparationOutOnly();
    void OnPictureSpeedChange();
    void OnRotateSpeedChange();
    void OnBackgroundSpeedChange();
    void OnBackgroundsClick();
    void OnPasswordBoxClick();
    void OnRevealHiddenParts();
    void OnAddPicture();
    void OnDeletePicture();
    void OnPictureSelected();
    void OnDone();
    void OnCancel();
    void OnDefaults();
    void OnFanSiteClick();

    // The top strip.
    PictureBox* colourLogo;
    PictureBox* monoLogo;
    QTextEdit* authorsMemo;

    // "The Information".
    QGroupBox* informationGroup;
    QLineEdit* versionEdit;
    Label* fanSiteLink;
    QLabel* updatesLabel;
    // Hidden until "Pictures" is double-clicked: the command line.
    QPlainTextEdit* commandLineMemo;

    // "The Options".
    QGroupBox* optionsGroup;
    Label* picturesLabel;
    // Shows the record's CustomPictures, row for row.
    ListBox* pictureList;
    PictureBox* picturePreview;
    Button* addPictureButton;
    Button* deletePictureButton;
    ComboBox* screenModeBox;
    QGroupBox* musicGroup;
    RadioButton* musicNever;
    RadioButton* musicPlayOnce;
    RadioButton* musicRepeatedly;
    QGroupBox* separationGroup;
    RadioButton* separationConstant;
    RadioButton* separationInOut;
    RadioButton* separationOutOnly;
    // Hidden until "Pictures" is double-clicked.
    CheckBox* passwordBox;
    Button* doneButton;
    Button* defaultsButton;
    Button* cancelButton;
    ScrollBar* pictureSpeedBar;
    QLineEdit* pictureSpeedEdit;
    ScrollBar* rotateSpeedBar;
    QLineEdit* rotateSpeedEdit;
    ScrollBar* backgroundSpeedBar;
    QLineEdit* backgroundSpeedEdit;
    CheckBox* backgroundsBox;

protected:
    // Loads the settings and the user's own pictures and shows them, in the
    // settings run only.
    void OnFirstActivation() override;

private:
    Settings& settings_;
    // Whether the record's settings and its list of pictures hold what the
    // store holds. Until they do, the window may show placeholders, and
    // "Done" must never write those over the user's settings.
    bool settingsLoaded_ = false;
    bool picturesLoaded_ = false;

    // The load of the first activation, from the step where an earlier
    // attempt stopped: the settings, shown, then the pictures. A failure
    // of the store ends it with the store's error.
    void LoadWhatIsMissing();
    // Loads the stored pictures into the record's list and shows them.
    void LoadPictureList();
    // Fills the list box from the record's list; nothing is selected
    // afterwards.
    void ShowPictureList();

    void CreateTopStrip();
    void CreateInformation();
    void CreateOptions();
    void CreatePictureControls();
    void CreateModeAndMusic();
    void CreateSeparation();
    void CreateButtons();
    void CreateSpeedRows();
    void ConnectHandlers();
};

// The fan site's address, shown on the Control Panel and opened by a click.
extern const char* const kFanSiteAddress;

// The rotation speed as the Control Panel shows it: hundredths of a degree
// as degrees with two decimals ("1.05" for 105).
QString DegreeText(int position);
