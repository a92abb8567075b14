#pragma once
// The Control Panel window: shows the settings record, lets the user change
// every setting straight in the record, keeps the list of the user's own
// pictures with a preview, and saves everything with "Done". In the saver
// run it exists without ever being shown, and its list `pictures` is the
// list every picture is picked from.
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

    // The handlers, named after their control and event.
    void screenmodeChange();
    void MusicNeverClick();
    void MusicPlayOnceClick();
    void MusicRepeatedlyClick();
    void SeparationConstantClick();
    void SeparationInOutClick();
    void SeparationOutOnlyClick();
    void picchangespeedbarChange();
    void picrotatebarChange();
    void backgroundbarChange();
    void backgroundsClick();
    void passwordenabledboxClick();
    void Label1DblClick();
    void Button2Click();
    void Button3Click();
    void picturesClick();
    void Button1Click();
    void Button4Click();
    void Button6Click();
    void Label11Click();

    // The top strip.
    PictureBox* Image1;
    PictureBox* Image2;
    QTextEdit* Memo1;

    // "The Information".
    QGroupBox* GroupBox2;
    QLabel* Label9;
    QLineEdit* version;
    QLabel* Label10;
    Label* Label11;
    QLabel* Label12;

    // "The Options".
    QGroupBox* GroupBox1;
    QPlainTextEdit* Memo2;
    Label* Label1;
    ListBox* pictures;
    PictureBox* preview;
    Button* Button2;
    Button* Button3;
    QLabel* Label2;
    ComboBox* screenmode;
    QGroupBox* RadioGroup1;
    RadioButton* MusicNever;
    RadioButton* MusicPlayOnce;
    RadioButton* MusicRepeatedly;
    QGroupBox* GroupBox3;
    RadioButton* SeparationConstant;
    RadioButton* SeparationInOut;
    RadioButton* SeparationOutOnly;
    CheckBox* passwordenabledbox;
    Button* Button1;
    Button* Button6;
    Button* Button4;
    QLabel* Label3;
    QLabel* Label6;
    ScrollBar* picchangespeedbar;
    QLabel* Label5;
    QLineEdit* Edit1;
    QLabel* Label4;
    QLabel* Label7;
    ScrollBar* picrotatebar;
    QLabel* Label8;
    QLineEdit* Edit2;
    QLabel* Label13;
    QLabel* Label14;
    ScrollBar* backgroundbar;
    QLabel* Label15;
    QLineEdit* Edit3;
    CheckBox* backgrounds;
    QLabel* Label16;

protected:
    // The first activation loads the settings and the user's own pictures.
    void FormActivate() override;

private:
    Settings& settings_;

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
