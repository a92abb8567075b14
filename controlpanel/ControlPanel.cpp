#include "controlpanel/ControlPanel.h"

#include <QIcon>
#include <QPixmap>
#include <QTextBlockFormat>
#include <QTextCursor>

#include <iterator>
#include <utility>

#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsTable.h"
#include "system/AsciiCase.h"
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

// The entries of the screen mode list, in their order there.
struct ScreenModeEntry {
    ScreenResolution Mode;
    const char* Text;
};
constexpr ScreenModeEntry kScreenModes[] = {
    {.Mode = ScreenResolution::Size640x480, .Text = "640x480 High Colour"},
    {.Mode = ScreenResolution::Size800x600, .Text = "800x600 High Colour"},
    {.Mode = ScreenResolution::Size1024x768, .Text = "1024x768 High Colour"},
};

// Backgrounds are drawn in this mode only.
constexpr ScreenResolution kBackgroundsMode = ScreenResolution::Size640x480;
// Some older video cards cannot show this mode: picking it asks first.
constexpr ScreenResolution kRiskyMode = ScreenResolution::Size1024x768;

// The command line under "Pictures" shows the program and its first four
// parameters, one a line, empty where there are fewer.
constexpr int kShownParameters = 5;

// The list's entry of the mode, or -1 for a code no entry has.
int ScreenModeIndex(ScreenResolution mode) {
    for (int index = 0; index < static_cast<int>(std::size(kScreenModes)); ++index) {
        if (kScreenModes[index].Mode == mode) return index;
    }
    return -1;
}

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
template <typename Mode>
void SelectOne(std::initializer_list<std::pair<RadioButton*, Mode>> buttons, Mode value) {
    for (const auto& [button, mode] : buttons) {
        if (mode == value) button->SetChecked(true);
    }
}

// The icon at both of its sizes, 32 and 64 pixels: the window manager
// picks the size it shows, and a scaled-up screen wants the larger one.
QIcon WindowIcon() {
    QIcon icon;
    icon.addPixmap(QPixmap(":/logos/nirra.ico"));
    icon.addPixmap(QPixmap(":/logos/nirra-64.ico"));
    return icon;
}

}  // namespace

QString DegreeText(int position) {
    return QString("%1.%2").arg(position / 100).arg(position % 100, 2, 10, QChar('0'));
}

ControlPanel::ControlPanel(Settings& settings, QWidget* parent)
    : Form(parent), settings_(settings) {
    InitLogos();
    setWindowTitle("Control Panel");
    // A fixed-size dialog frame with a close box only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(WindowIcon());
    SetCentredOnShow(true);
    SetActivateOnShow(true);
    setFixedSize(473, 442);
    setFont(DialogFont());
    // The window is shown when the message loop of the settings run starts.
    CreateTopStrip();
    CreateInformation();
    CreateOptions();
    ConnectHandlers();
    SetDefaultButton(doneButton);
    SetCancelButton(cancelButton);
}

void ControlPanel::CreateTopStrip() {
    colourLogo = new PictureBox(this);
    colourLogo->setGeometry(8, 0, 169, 113);
    colourLogo->SetPicture(QImage(":/logos/logo-colour.bmp"), QImage(":/logos/logo-colour@2x.bmp"));
    monoLogo = new PictureBox(this);
    monoLogo->setGeometry(176, 0, 145, 113);
    monoLogo->SetPicture(QImage(":/logos/logo-mono.bmp"), QImage(":/logos/logo-mono@2x.bmp"));

    authorsMemo = new QTextEdit(this);
    authorsMemo->setGeometry(320, 0, 145, 113);
    authorsMemo->setReadOnly(true);
    authorsMemo->setFrameShape(QFrame::NoFrame);
    authorsMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    authorsMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    authorsMemo->setFont(SerifFont(19, true));
    authorsMemo->setStyleSheet("QTextEdit { background: black; color: white; }");
    authorsMemo->document()->setDocumentMargin(1);
    authorsMemo->setPlainText(
        "The Nirra\nScreen Saver\nWritten by \nThe Nirra's\nfans, for fans\nFor Tavrin");
    QTextCursor all(authorsMemo->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    all.mergeBlockFormat(centred);
}

void ControlPanel::CreateInformation() {
    informationGroup = new QGroupBox("The Information", this);
    informationGroup->setGeometry(8, 112, 457, 65);
    AutoLabel("Version:", informationGroup, 16, 16);
    versionEdit = ReadOnlyEdit("version", informationGroup, QRect(64, 16, 177, 17));
    versionEdit->setFrame(false);
    versionEdit->setBackgroundRole(QPalette::Window);
    versionEdit->setStyleSheet("QLineEdit { background: palette(window); }");
    AutoLabel("The Nirra URL:", informationGroup, 16, 32);

    fanSiteLink = new Label(kFanSiteAddress, informationGroup);
    fanSiteLink->setGeometry(96, 32, 143, 13);
    QFont link = DialogFont();
    link.setUnderline(true);
    fanSiteLink->setFont(link);
    fanSiteLink->setStyleSheet("QLabel { color: blue; background: palette(window); }");
    fanSiteLink->setCursor(Qt::PointingHandCursor);

    updatesLabel = new QLabel(
        "For the latest updates, addins and links to other Nirra sites please click on our "
        "links above",
        informationGroup);
    updatesLabel->setGeometry(16, 48, 423, 13);

    // Hidden until "Pictures" is double-clicked; then it covers the rest of
    // the information.
    commandLineMemo = new QPlainTextEdit(informationGroup);
    commandLineMemo->setGeometry(informationGroup->contentsRect());
    commandLineMemo->setReadOnly(true);
    commandLineMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    commandLineMemo->setPlainText("Command Line Parms 1 - 5");
    commandLineMemo->hide();
}

void ControlPanel::CreateOptions() {
    optionsGroup = new QGroupBox("The Options", this);
    optionsGroup->setGeometry(8, 176, 457, 257);
    CreatePictureControls();
    CreateModeAndMusic();
    CreateSeparation();
    CreateButtons();
    CreateSpeedRows();
}

void ControlPanel::CreatePictureControls() {
    picturesLabel = new Label("Pictures", optionsGroup);
    picturesLabel->move(16, 16);
    picturesLabel->adjustSize();
    picturesLabel->setToolTip(kPicturesHint);
    pictureList = new ListBox(optionsGroup);
    pictureList->setGeometry(16, 32, 121, 97);
    pictureList->setToolTip(kPicturesHint);
    picturePreview = new PictureBox(optionsGroup);
    picturePreview->setGeometry(144, 16, 73, 57);
    addPictureButton = PushButton("&Add", optionsGroup, QRect(144, 80, 75, 25));
    addPictureButton->setToolTip(kPicturesHint);
    deletePictureButton = PushButton("&Delete", optionsGroup, QRect(144, 104, 75, 25));
    deletePictureButton->setToolTip("Delete the selected picture");
}

void ControlPanel::CreateModeAndMusic() {
    AutoLabel("Screen Mode", optionsGroup, 248, 16);
    screenModeBox = new ComboBox(optionsGroup);
    screenModeBox->setGeometry(248, 32, 145, 21);
    for (const ScreenModeEntry& entry : kScreenModes) screenModeBox->addItem(entry.Text);
    screenModeBox->setMaxVisibleItems(static_cast<int>(std::size(kScreenModes)));
    screenModeBox->SetItemIndex(-1);

    // The frame is only a frame: the three buttons over it are children of
    // the options group, so they form one group of their own.
    musicGroup = new QGroupBox("Music", optionsGroup);
    musicGroup->setGeometry(232, 64, 97, 73);
    musicNever = Radio("Never", optionsGroup, QRect(240, 80, 65, 17));
    musicPlayOnce = Radio("Play Once", optionsGroup, QRect(240, 96, 73, 17));
    musicRepeatedly = Radio("Repeatedly", optionsGroup, QRect(240, 112, 81, 17));
    musicNever->setChecked(true);
}

void ControlPanel::CreateSeparation() {
    separationGroup = new QGroupBox("Separation", optionsGroup);
    separationGroup->setGeometry(336, 64, 105, 73);
    separationConstant = Radio("Constant", separationGroup, QRect(8, 16, 81, 17));
    separationInOut = Radio("In && Out", separationGroup, QRect(8, 32, 81, 17));
    separationOutOnly = Radio("Out Only", separationGroup, QRect(8, 48, 81, 17));
    separationConstant->setChecked(true);
}

void ControlPanel::CreateButtons() {
    passwordBox = new CheckBox("Password On", optionsGroup);
    passwordBox->setGeometry(352, 136, 89, 25);
    passwordBox->hide();
    doneButton = PushButton("Done", optionsGroup, QRect(368, 160, 75, 25));
    defaultsButton = PushButton("&Default", optionsGroup, QRect(288, 192, 75, 25));
    cancelButton = PushButton("Cancel", optionsGroup, QRect(368, 192, 75, 25));
    backgroundsBox = new CheckBox("Backgrounds", optionsGroup);
    backgroundsBox->setGeometry(272, 232, 89, 17);
    auto* freeware = new QLabel("Freeware from Tavrin Software", optionsGroup);
    freeware->setGeometry(368, 224, 81, 26);
    freeware->setWordWrap(true);
}

void ControlPanel::CreateSpeedRows() {
    // Each row: a caption above, a text on each side of the bar, the value
    // on the right.
    // The edits' first texts show only until the first activation fills
    // them in.
    struct Row {
        ScrollBar*& bar;
        QLineEdit*& edit;
        const char* texts[4];  // caption, left, right, the edit's first text
        int top, barHeight, maximum, arrowStep, pageStep;
    };
    const Row rows[] = {
        {.bar = pictureSpeedBar,
         .edit = pictureSpeedEdit,
         .texts = {"Speed at which picture Change", "Fast", "Slow  ", "Edit1"},
         .top = 136,
         .barHeight = 16,
         .maximum = 100000,
         .arrowStep = 100,
         .pageStep = 1000},
        {.bar = rotateSpeedBar,
         .edit = rotateSpeedEdit,
         .texts = {"Speed at which pictures rotate", "Slow  ", "Fast", "Edit2"},
         .top = 176,
         .barHeight = 16,
         .maximum = 1000,
         .arrowStep = 1,
         .pageStep = 10},
        {.bar = backgroundSpeedBar,
         .edit = backgroundSpeedEdit,
         .texts = {"Speed at which Background Changes", "Fast", "Slow  ", "Edit3"},
         .top = 216,
         .barHeight = 17,
         .maximum = 100000,
         .arrowStep = 100,
         .pageStep = 1000},
    };
    for (const Row& row : rows) {
        const int barTop = row.top + 16;
        AutoLabel(row.texts[0], optionsGroup, 40, row.top);
        AutoLabel(row.texts[1], optionsGroup, 8, barTop);
        row.bar = new ScrollBar(optionsGroup);
        row.bar->setGeometry(40, barTop, 153, row.barHeight);
        row.bar->SetSteps(0, row.maximum, row.arrowStep, row.pageStep);
        AutoLabel(row.texts[2], optionsGroup, 200, barTop);
        row.edit = ReadOnlyEdit(row.texts[3], optionsGroup, QRect(224, barTop, 41, 21));
    }
}

void ControlPanel::ConnectHandlers() {
    screenModeBox->OnChange = [this] { OnScreenModeChange(); };
    musicNever->OnClick = [this] { OnMusicNever(); };
    musicPlayOnce->OnClick = [this] { OnMusicPlayOnce(); };
    musicRepeatedly->OnClick = [this] { OnMusicRepeatedly(); };
    separationConstant->OnClick = [this] { OnSeparationConstant(); };
    separationInOut->OnClick = [this] { OnSeparationInOut(); };
    separationOutOnly->OnClick = [this] { OnSeparationOutOnly(); };
    pictureSpeedBar->OnChange = [this] { OnPictureSpeedChange(); };
    rotateSpeedBar->OnChange = [this] { OnRotateSpeedChange(); };
    backgroundSpeedBar->OnChange = [this] { OnBackgroundSpeedChange(); };
    backgroundsBox->OnClick = [this] { OnBackgroundsClick(); };
    passwordBox->OnClick = [this] { OnPasswordBoxClick(); };
    picturesLabel->OnDblClick = [this] { OnRevealHiddenParts(); };
    addPictureButton->OnClick = [this] { OnAddPicture(); };
    deletePictureButton->OnClick = [this] { OnDeletePicture(); };
    pictureList->OnClick = [this] { OnPictureSelected(); };
    doneButton->OnClick = [this] { OnDone(); };
    cancelButton->OnClick = [this] { OnCancel(); };
    defaultsButton->OnClick = [this] { OnDefaults(); };
    fanSiteLink->OnClick = [this] { OnFanSiteClick(); };
}

void ControlPanel::OnFirstActivation() {
    const std::string mode = AsciiUpperCase(Application::ParamStr(1));
    if (mode == "/A" || mode == "/S" || mode == "/P") return;
    LoadWhatIsMissing();
}

void ControlPanel::LoadWhatIsMissing() {
    if (!settingsLoaded_) {
        LoadSettings(settings_);
        settingsLoaded_ = true;
        ShowSettings();
        versionEdit->setText(kSettingsVersion);
        for (int index = 0; index < kShownParameters; ++index) {
            commandLineMemo->appendPlainText(QString::fromLocal8Bit(Application::ParamStr(index)));
        }
    }
    if (!picturesLoaded_) LoadPictureList();
}

void ControlPanel::LoadPictureList() {
    // The record's list becomes the stored one. A stored path that cannot
    // be read ends the load with an error; the paths read before it stay in
    // the record and show.
    settings_.CustomPictures.clear();
    try {
        LoadCustomPictures(settings_.CustomPictures);
    } catch (...) {
        ShowPictureList();
        throw;
    }
    ShowPictureList();
    picturesLoaded_ = true;
}

void ControlPanel::ShowPictureList() {
    pictureList->Edit([this](NameList& shown) { shown = settings_.CustomPictures; });
}

void ControlPanel::ShowSettings() {
    SelectOne<MusicMode>({{musicNever, MusicMode::Never},
                          {musicPlayOnce, MusicMode::PlayOnce},
                          {musicRepeatedly, MusicMode::Repeatedly}},
                         settings_.Music);
    SelectOne<SeparationMode>({{separationConstant, SeparationMode::Constant},
                               {separationInOut, SeparationMode::InAndOut},
                               {separationOutOnly, SeparationMode::OutOnly}},
                              settings_.Separation);
    backgroundsBox->SetChecked(settings_.BackGroundEnabled);
    passwordBox->SetChecked(settings_.PasswordEnabled);
    pictureSpeedBar->SetPosition(settings_.PicChangeSpeed);
    rotateSpeedBar->SetPosition(settings_.RotateSpeed);
    pictureSpeedEdit->setText(QString::number(pictureSpeedBar->Position()));
    rotateSpeedEdit->setText(DegreeText(rotateSpeedBar->Position()));
    backgroundSpeedBar->SetPosition(settings_.BackGroundSpeed);
    backgroundSpeedEdit->setText(QString::number(backgroundSpeedBar->Position()));
    // A code no entry has leaves the list as it is.
    const int modeIndex = ScreenModeIndex(settings_.ScreenMode);
    if (modeIndex >= 0) screenModeBox->SetItemIndex(modeIndex);
}

void ControlPanel::OnScreenModeChange() {
    // The list runs this for the user's picks alone, so an entry is selected.
    const ScreenResolution picked = kScreenModes[screenModeBox->ItemIndex()].Mode;
    if (picked == kRiskyMode &&
        !AskOkCancel("Warning",
                     "Some older video cards will not support this mode. Your machine may "
                     "freeze. Click OK to Continue, Cancel to use old mode")) {
        // Back to the record's mode; a code no entry has selects none.
        screenModeBox->SetItemIndex(ScreenModeIndex(settings_.ScreenMode));
        return;
    }
    settings_.ScreenMode = picked;
    if (settings_.BackGroundEnabled) {
        settings_.ScreenMode = kBackgroundsMode;
        ShowSettings();
    }
}

void ControlPanel::OnMusicNever() {
    settings_.Music = MusicMode::Never;
}
void ControlPanel::OnMusicPlayOnce() {
    settings_.Music = MusicMode::PlayOnce;
}
void ControlPanel::OnMusicRepeatedly() {
    settings_.Music = MusicMode::Repeatedly;
}
void ControlPanel::OnSeparationConstant() {
    settings_.Separation = SeparationMode::Constant;
}
void ControlPanel::OnSeparationInOut() {
    settings_.Separation = SeparationMode::InAndOut;
}
void ControlPanel::OnSeparationOutOnly() {
    settings_.Separation = SeparationMode::OutOnly;
}

void ControlPanel::OnPictureSpeedChange() {
    settings_.PicChangeSpeed = pictureSpeedBar->Position();
    pictureSpeedEdit->setText(QString::number(settings_.PicChangeSpeed));
}

void ControlPanel::OnRotateSpeedChange() {
    settings_.RotateSpeed = rotateSpeedBar->Position();
    rotateSpeedEdit->setText(DegreeText(settings_.RotateSpeed));
}

void ControlPanel::OnBackgroundSpeedChange() {
    settings_.BackGroundSpeed = backgroundSpeedBar->Position();
    backgroundSpeedEdit->setText(QString::number(settings_.BackGroundSpeed));
}

void ControlPanel::OnBackgroundsClick() {
    settings_.BackGroundEnabled = backgroundsBox->Checked();
    if (settings_.BackGroundEnabled) settings_.ScreenMode = kBackgroundsMode;
    ShowSettings();
}

void ControlPanel::OnPasswordBoxClick() {
    // The box can only switch the password off; the desktop's own flag is
    // what switches it on.
    if (passwordBox->Checked()) settings_.PasswordEnabled = false;
}

void ControlPanel::OnRevealHiddenParts() {
    commandLineMemo->show();
    commandLineMemo->raise();
    passwordBox->show();
}

void ControlPanel::OnAddPicture() {
    // Any file is taken as it is, duplicates too: the saver skips what it
    // cannot use when it picks. The list box gets the new row on its own
    // rather than being filled afresh, so that a selected row stays
    // selected.
    if (const std::optional<std::string> path = ChoosePictureFile(this)) {
        settings_.CustomPictures.push_back(*path);
        pictureList->Append(*path);
    }
}

void ControlPanel::OnDeletePicture() {
    const int selected = pictureList->ItemIndex();
    if (selected < 0) return;
    pictureList->Delete(selected);
    settings_.CustomPictures.erase(settings_.CustomPictures.begin() + selected);
}

void ControlPanel::OnPictureSelected() {
    const int selected = pictureList->ItemIndex();
    if (selected < 0) return;
    const std::string& name = settings_.CustomPictures[static_cast<size_t>(selected)];
    if (RegularFileExists(name)) picturePreview->LoadFromFile(name);
}

void ControlPanel::OnDone() {
    // After a failed load the record holds placeholders, or only part of
    // the pictures: it is loaded again and shown instead of saved, and the
    // next "Done" saves what the user then sees. A load that fails again
    // reports the store's error, and nothing is written.
    if (!settingsLoaded_ || !picturesLoaded_) {
        LoadWhatIsMissing();
        return;
    }
    SaveSettings(settings_);
    SaveCustomPictures(settings_.CustomPictures);
    hide();
    close();
}

void ControlPanel::OnCancel() {
    hide();
    close();
}

void ControlPanel::OnDefaults() {
    WriteDefaultSettings();
    LoadSettings(settings_);
    ShowSettings();
}

void ControlPanel::OnFanSiteClick() {
    ShellOpen(kFanSiteAddress);
}
