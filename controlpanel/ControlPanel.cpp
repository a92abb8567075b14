#include "controlpanel/ControlPanel.h"

#include <QIcon>
#include <QTextBlockFormat>
#include <QTextCursor>

#include "pictures/PictureLoader.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsTable.h"
#include "system/RegularFileExists.h"
#include "ui/Application.h"
#include "ui/MessageBox.h"
#include "ui/OpenPictureDialog.h"
#include "ui/ShellOpen.h"
#include "ui/UiFonts.h"

const char* const kFanSiteAddress = "https://nirra.example.org/";

// The logos are built into the program; a static library needs to be told
// to keep them.
static void InitLogos() {
    Q_INIT_RESOURCE(logos);
}

namespace {

const char* const kPicturesHint = "Add your own pictures here";

// A label that takes the size of its text, as a label without a size does.
QLabel* AutoLabel(const QString& text, QWidget* parent, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->move(left, top);
    label->adjustSize();
    return label;
}

QLineEdit* ReadOnlyEdit(const QString& text, QWidget* parent, const QRect& place) {
    auto* edit = new QLineEdit(text, parent);
    edit->setReadOnly(true);
    edit->setGeometry(place);
    return edit;
}

RadioButton* Radio(const QString& text, QWidget* parent, const QRect& place) {
    auto* radio = new RadioButton(text, parent);
    radio->setGeometry(place);
    return radio;
}

Button* PushButton(const QString& text, QWidget* parent, const QRect& place) {
    auto* button = new Button(text, parent);
    button->setGeometry(place);
    return button;
}

// Selects the button of the value; a value without a button selects none
// and leaves the group as it is.
void SelectOne(std::initializer_list<RadioButton*> buttons, int value) {
    if (value >= 0 && value < static_cast<int>(buttons.size())) {
        buttons.begin()[value]->SetChecked(true);
    }
}

std::string UpperCase(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

}  // namespace

QString DegreeText(int position) {
    return QString("%1.%2").arg(position / 100).arg(position % 100, 2, 10, QChar('0'));
}

ControlPanel::ControlPanel(Settings& settings, QWidget* parent) : Form(parent), settings_(settings) {
    InitLogos();
    setWindowTitle("Control Panel");
    // A fixed-size dialog frame with a close box only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/logos/nirra.ico"));
    SetCentredOnShow(true);
    SetActivateOnShow(true);
    setFixedSize(473, 442);
    setFont(DialogFont());
    // The window is shown when the message loop starts, in the settings run
    // only: in the saver run it is never mapped at all.
    CreateTopStrip();
    CreateInformation();
    CreateOptions();
    ConnectHandlers();
    SetDefaultButton(Button1);
    SetCancelButton(Button4);
}

void ControlPanel::CreateTopStrip() {
    Image1 = new PictureBox(this);
    Image1->setGeometry(8, 0, 169, 113);
    Image1->SetPicture(QImage(":/logos/logo-colour.bmp"));
    Image2 = new PictureBox(this);
    Image2->setGeometry(176, 0, 145, 113);
    Image2->SetPicture(QImage(":/logos/logo-mono.bmp"));

    Memo1 = new QTextEdit(this);
    Memo1->setGeometry(320, 0, 145, 113);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setFont(SerifFont(19, true));
    Memo1->setStyleSheet("QTextEdit { background: black; color: white; }");
    Memo1->document()->setDocumentMargin(1);
    Memo1->setPlainText(
        "The Nirra\nScreen Saver\nWritten by \nThe Nirra's\nfans, for fans\nFor Tavrin");
    QTextCursor all(Memo1->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    all.mergeBlockFormat(centred);
}

void ControlPanel::CreateInformation() {
    GroupBox2 = new QGroupBox("The Information", this);
    GroupBox2->setGeometry(8, 112, 457, 65);
    Label9 = AutoLabel("Version:", GroupBox2, 16, 16);
    version = ReadOnlyEdit("version", GroupBox2, QRect(64, 16, 177, 17));
    version->setFrame(false);
    version->setBackgroundRole(QPalette::Window);
    version->setStyleSheet("QLineEdit { background: palette(window); }");
    Label10 = AutoLabel("The Nirra URL:", GroupBox2, 16, 32);

    Label11 = new Label(kFanSiteAddress, GroupBox2);
    Label11->setGeometry(96, 32, 143, 13);
    QFont link = DialogFont();
    link.setUnderline(true);
    Label11->setFont(link);
    Label11->setStyleSheet("QLabel { color: blue; background: palette(window); }");
    Label11->setCursor(Qt::PointingHandCursor);

    Label12 = new QLabel(
        "For the latest updates, addins and links to other Nirra sites please click on our "
        "links above",
        GroupBox2);
    Label12->setGeometry(16, 48, 423, 13);

    // Hidden until "Pictures" is double-clicked; then it covers the rest of
    // the information.
    Memo2 = new QPlainTextEdit(GroupBox2);
    Memo2->setGeometry(GroupBox2->contentsRect());
    Memo2->setReadOnly(true);
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo2->setPlainText("Command Line Parms 1 - 5");
    Memo2->hide();
}

void ControlPanel::CreateOptions() {
    GroupBox1 = new QGroupBox("The Options", this);
    GroupBox1->setGeometry(8, 176, 457, 257);
    CreatePictureControls();
    CreateModeAndMusic();
    CreateSeparation();
    CreateButtons();
    CreateSpeedRows();
}

void ControlPanel::CreatePictureControls() {
    Label1 = new Label("Pictures", GroupBox1);
    Label1->move(16, 16);
    Label1->adjustSize();
    Label1->setToolTip(kPicturesHint);
    pictures = new ListBox(GroupBox1);
    pictures->setGeometry(16, 32, 121, 97);
    pictures->setToolTip(kPicturesHint);
    preview = new PictureBox(GroupBox1);
    preview->setGeometry(144, 16, 73, 57);
    Button2 = PushButton("&Add", GroupBox1, QRect(144, 80, 75, 25));
    Button2->setToolTip(kPicturesHint);
    Button3 = PushButton("&Delete", GroupBox1, QRect(144, 104, 75, 25));
    Button3->setToolTip("Delete the selected picture");
}

void ControlPanel::CreateModeAndMusic() {
    Label2 = AutoLabel("Screen Mode", GroupBox1, 248, 16);
    screenmode = new ComboBox(GroupBox1);
    screenmode->setGeometry(248, 32, 145, 21);
    screenmode->addItems({"640x480 High Colour", "800x600 High Colour", "1024x768 High Colour"});
    screenmode->setMaxVisibleItems(3);
    screenmode->SetItemIndex(-1);

    // The frame is only a frame: the three buttons over it are children of
    // the options group, so they form one group of their own.
    RadioGroup1 = new QGroupBox("Music", GroupBox1);
    RadioGroup1->setGeometry(232, 64, 97, 73);
    MusicNever = Radio("Never", GroupBox1, QRect(240, 80, 65, 17));
    MusicPlayOnce = Radio("Play Once", GroupBox1, QRect(240, 96, 73, 17));
    MusicRepeatedly = Radio("Repeatedly", GroupBox1, QRect(240, 112, 81, 17));
    MusicNever->setChecked(true);
}

void ControlPanel::CreateSeparation() {
    GroupBox3 = new QGroupBox("Separation", GroupBox1);
    GroupBox3->setGeometry(336, 64, 105, 73);
    SeparationConstant = Radio("Constant", GroupBox3, QRect(8, 16, 81, 17));
    SeparationInOut = Radio("In && Out", GroupBox3, QRect(8, 32, 81, 17));
    SeparationOutOnly = Radio("Out Only", GroupBox3, QRect(8, 48, 81, 17));
    SeparationConstant->setChecked(true);
}

void ControlPanel::CreateButtons() {
    passwordenabledbox = new CheckBox("Password On", GroupBox1);
    passwordenabledbox->setGeometry(352, 136, 89, 25);
    passwordenabledbox->hide();
    Button1 = PushButton("Done", GroupBox1, QRect(368, 160, 75, 25));
    Button6 = PushButton("&Default", GroupBox1, QRect(288, 192, 75, 25));
    Button4 = PushButton("Cancel", GroupBox1, QRect(368, 192, 75, 25));
    backgrounds = new CheckBox("Backgrounds", GroupBox1);
    backgrounds->setGeometry(272, 232, 89, 17);
    Label16 = new QLabel("Freeware from Tavrin Software", GroupBox1);
    Label16->setGeometry(368, 224, 81, 26);
    Label16->setWordWrap(true);
}

void ControlPanel::CreateSpeedRows() {
    // Each row: a caption above, a text on each side of the bar, the value
    // on the right.
    struct Row {
        QLabel*& caption;
        QLabel*& left;
        ScrollBar*& bar;
        QLabel*& right;
        QLineEdit*& edit;
        const char* texts[4];  // caption, left, right, the edit's design text
        int top, barHeight, maximum, arrowStep, pageStep;
    };
    const Row rows[] = {
        {Label3, Label6, picchangespeedbar, Label5, Edit1,
         {"Speed at which picture Change", "Fast", "Slow  ", "Edit1"}, 136, 16, 100000, 100, 1000},
        {Label4, Label7, picrotatebar, Label8, Edit2,
         {"Speed at which pictures rotate", "Slow  ", "Fast", "Edit2"}, 176, 16, 1000, 1, 10},
        {Label13, Label14, backgroundbar, Label15, Edit3,
         {"Speed at which Background Changes", "Fast", "Slow  ", "Edit3"}, 216, 17, 100000, 100,
         1000},
    };
    for (const Row& row : rows) {
        const int barTop = row.top + 16;
        row.caption = AutoLabel(row.texts[0], GroupBox1, 40, row.top);
        row.left = AutoLabel(row.texts[1], GroupBox1, 8, barTop);
        row.bar = new ScrollBar(GroupBox1);
        row.bar->setGeometry(40, barTop, 153, row.barHeight);
        row.bar->SetSteps(0, row.maximum, row.arrowStep, row.pageStep);
        row.right = AutoLabel(row.texts[2], GroupBox1, 200, barTop);
        row.edit = ReadOnlyEdit(row.texts[3], GroupBox1, QRect(224, barTop, 41, 21));
    }
}

void ControlPanel::ConnectHandlers() {
    screenmode->OnChange = [this] { screenmodeChange(); };
    MusicNever->OnClick = [this] { MusicNeverClick(); };
    MusicPlayOnce->OnClick = [this] { MusicPlayOnceClick(); };
    MusicRepeatedly->OnClick = [this] { MusicRepeatedlyClick(); };
    SeparationConstant->OnClick = [this] { SeparationConstantClick(); };
    SeparationInOut->OnClick = [this] { SeparationInOutClick(); };
    SeparationOutOnly->OnClick = [this] { SeparationOutOnlyClick(); };
    picchangespeedbar->OnChange = [this] { picchangespeedbarChange(); };
    picrotatebar->OnChange = [this] { picrotatebarChange(); };
    backgroundbar->OnChange = [this] { backgroundbarChange(); };
    backgrounds->OnClick = [this] { backgroundsClick(); };
    passwordenabledbox->OnClick = [this] { passwordenabledboxClick(); };
    Label1->OnDblClick = [this] { Label1DblClick(); };
    Button2->OnClick = [this] { Button2Click(); };
    Button3->OnClick = [this] { Button3Click(); };
    pictures->OnClick = [this] { picturesClick(); };
    Button1->OnClick = [this] { Button1Click(); };
    Button4->OnClick = [this] { Button4Click(); };
    Button6->OnClick = [this] { Button6Click(); };
    Label11->OnClick = [this] { Label11Click(); };
}

void ControlPanel::FormActivate() {
    const std::string mode = UpperCase(Application::ParamStr(1));
    if (mode == "/A" || mode == "/S" || mode == "/P") return;
    // The first load writes the defaults of missing values into the store,
    // the second reads them into the record.
    LoadSettings(settings_);
    LoadSettings(settings_);
    ShowSettings();
    version->setText(kSettingsVersion);
    RegisterJpegFormat("JPG", "Jpeg");
    for (int index = 0; index <= 4; ++index) {
        Memo2->appendPlainText(QString::fromLocal8Bit(Application::ParamStr(index)));
    }
    pictures->Edit([](NameList& names) { LoadCustomPictures(names); });
}

void ControlPanel::ShowSettings() {
    SelectOne({MusicNever, MusicPlayOnce, MusicRepeatedly}, settings_.Music);
    SelectOne({SeparationConstant, SeparationInOut, SeparationOutOnly}, settings_.Separation);
    backgrounds->SetChecked(settings_.BackGroundEnabled);
    passwordenabledbox->SetChecked(settings_.PasswordEnabled);
    picchangespeedbar->SetPosition(settings_.PicChangeSpeed);
    picrotatebar->SetPosition(settings_.RotateSpeed);
    Edit1->setText(QString::number(picchangespeedbar->Position()));
    Edit2->setText(DegreeText(picrotatebar->Position()));
    backgroundbar->SetPosition(settings_.BackGroundSpeed);
    Edit3->setText(QString::number(backgroundbar->Position()));
    if (settings_.ScreenMode <= 2) screenmode->SetItemIndex(settings_.ScreenMode);
}

void ControlPanel::screenmodeChange() {
    const int picked = screenmode->ItemIndex();
    if (picked == 2) {
        if (!AskOkCancel("Warning",
                         "Some older video cards will not support this mode. Your machine may "
                         "freeze. Click OK to Continue, Cancel to use old mode")) {
            screenmode->SetItemIndex(settings_.ScreenMode);
            return;
        }
        settings_.ScreenMode = 2;
    } else {
        settings_.ScreenMode = static_cast<uint8_t>(picked);
    }
    // Backgrounds are drawn in the 640 x 480 mode only.
    if (settings_.BackGroundEnabled) {
        settings_.ScreenMode = 0;
        ShowSettings();
    }
}

void ControlPanel::MusicNeverClick() { settings_.Music = 0; }
void ControlPanel::MusicPlayOnceClick() { settings_.Music = 1; }
void ControlPanel::MusicRepeatedlyClick() { settings_.Music = 2; }
void ControlPanel::SeparationConstantClick() { settings_.Separation = 0; }
void ControlPanel::SeparationInOutClick() { settings_.Separation = 1; }
void ControlPanel::SeparationOutOnlyClick() { settings_.Separation = 2; }

void ControlPanel::picchangespeedbarChange() {
    settings_.PicChangeSpeed = picchangespeedbar->Position();
    Edit1->setText(QString::number(settings_.PicChangeSpeed));
}

void ControlPanel::picrotatebarChange() {
    settings_.RotateSpeed = picrotatebar->Position();
    Edit2->setText(DegreeText(settings_.RotateSpeed));
}

void ControlPanel::backgroundbarChange() {
    settings_.BackGroundSpeed = backgroundbar->Position();
    Edit3->setText(QString::number(settings_.BackGroundSpeed));
}

void ControlPanel::backgroundsClick() {
    settings_.BackGroundEnabled = backgrounds->Checked();
    if (settings_.BackGroundEnabled) settings_.ScreenMode = 0;
    ShowSettings();
}

void ControlPanel::passwordenabledboxClick() {
    // The box can only switch the password off; the desktop's own flag is
    // what switches it on.
    if (passwordenabledbox->Checked()) settings_.PasswordEnabled = false;
}

void ControlPanel::Label1DblClick() {
    Memo2->show();
    Memo2->raise();
    passwordenabledbox->show();
}

void ControlPanel::Button2Click() {
    // Any file is taken as it is, duplicates too: the saver skips what it
    // cannot use when it picks.
    if (const std::optional<std::string> path = ChoosePictureFile(this)) {
        pictures->Append(*path);
    }
}

void ControlPanel::Button3Click() {
    const int selected = pictures->ItemIndex();
    if (selected >= 0) pictures->Delete(selected);
}

void ControlPanel::picturesClick() {
    const int selected = pictures->ItemIndex();
    if (selected < 0) return;
    const std::string& name = pictures->Items()[static_cast<size_t>(selected)];
    if (RegularFileExists(name)) preview->LoadFromFile(name);
}

void ControlPanel::Button1Click() {
    SaveSettings(settings_);
    SaveCustomPictures(pictures->Items());
    hide();
    close();
}

void ControlPanel::Button4Click() {
    hide();
    close();
}

void ControlPanel::Button6Click() {
    WriteDefaultSettings();
    LoadSettings(settings_);
    ShowSettings();
}

void ControlPanel::Label11Click() {
    ShellOpen(kFanSiteAddress);
}
