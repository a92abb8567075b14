/*
 * Runs the saver's full-screen picture show. A frame timer advances the orbit and draws it into
 * the display, while slower timers pick new files and hand them to Decodes, which fills the slots
 * that later frames draw. Settings come from the global config; the orbit, the name lists and the
 * move count live in CurrentRun(). Input from the window and from the display ends in
 * ReportActivity, which passes the grace period's state on with it.
 */
#include "saver/TForm1.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <unistd.h>

#include "audio/MediaPlayer.h"
#include "display/BlackScreenWindow.h"
#include "display/FrameTimer.h"
#include "display/PictureDecodes.h"
#include "display/SaverDisplay.h"
#include "display/TypedCharacter.h"
#include "display/WindowActivation.h"
#include "saver/OrbitFrame.h"
#include "saver/SaverRun.h"
#include "settings/Settings.h"
#include "system/RegularFileExists.h"
#include "ui/Timer.h"

TForm1* Form1 = nullptr;

// Wires the parts together but enables no timer and sets no display mode. The picture and
// background timers get no interval here either, since theirs are settings.
TForm1::TForm1(QWidget* parent) : Form(parent) {
    setWindowTitle("Nirra Screen Saver");
    MakeBlackScreenWindow(*this);

    DXDraw1 = new SaverDisplay(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DXDraw1);
    DXDraw1->setFocus();

    DXTimer1 = new FrameTimer(this);
    DXTimer1->SetInterval(1);
    DXTimer1->SetActiveOnly(true);
    DXTimer1->OnTimer = [this] { DXTimer1Timer(); };
    // The display tells the timer both when a frame is queued and when it is shown, so the timer
    // can follow frames beyond its own ticks.
    connect(DXDraw1, &SaverDisplay::FrameQueued, DXTimer1, &FrameTimer::FrameHandedOver);
    connect(DXDraw1, &SaverDisplay::FrameShown, DXTimer1, &FrameTimer::FramePresented);

    BitMapTimer = MakeTimer([this] { BitMapTimerTimer(); });
    backgroundTimer = MakeTimer([this] { backgroundTimerTimer(); });
    MouseExitTimer = MakeTimer([this] { MouseExitTimerTimer(); });
    MouseExitTimer->SetInterval(2000);

    Decodes = std::make_unique<PictureDecodes>();

    Music = new MediaPlayer(this);
    Music->OnNotify = [this] { MusicNotify(); };

    DXDraw1->OnMouseMove = [this] { DXDraw1MouseMove(); };
    DXDraw1->OnKeyPress = [this](const std::string&) { DXDraw1KeyPress(); };
    // These three report on the first event, whereas moves over DXDraw1 are counted first.
    FormMouseMove = [this] { ReportActivity(); };
    FormKeyDown = [this](int) { ReportActivity(); };
    FormKeyPress = [this](const std::string&) { ReportActivity(); };
}

Timer* TForm1::MakeTimer(std::function<void()> handler) {
    auto* timer = new Timer(this);
    timer->OnTimer = std::move(handler);
    return timer;
}

TForm1::~TForm1() {
    // The decodes end first, so none hands a picture to a slot that is going.
    Decodes.reset();
    // Frames stop before the display is finalized, so no frame step can draw on it afterwards.
    // DXDraw1 still exists here because Qt deletes child widgets only after this body has run.
    DXTimer1->SetEnabled(false);
    DXDraw1->Finalize();
}

void TForm1::ShowAsMainForm() {
    // Without a window manager a full-screen request alone leaves the
    // window at 0 x 0, so it is given the screen's geometry first.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        setGeometry(screen->geometry());
    }
    ActivateWhenShown(this);
    showFullScreen();
    KeepFillingItsScreen(*this);
    raise();
    DXDraw1->setFocus();
}

QSize TForm1::ModeSize(uint8_t screenMode) {
    switch (screenMode) {
    case 1: return {800, 600};
    case 2: return {1024, 768};
    default: return {640, 480};
    }
}

// Reads config at the moment of the call, so the settings must be loaded first; a record still all
// zero gives 640x480.
void TForm1::SetDisplayMode() {
    const QSize mode = ModeSize(config.ScreenMode);
    DXDraw1->Initialize(mode.width(), mode.height());
}

void TForm1::DXTimer1Timer() {
    const PictureSlot* const pictures[4] = {&pic1, &pic2, &pic3, &pic4};
    int widths[4];
    int heights[4];
    // Sizes are read afresh on each frame because a finished decode can put a picture of another
    // size into a slot.
    for (int k = 0; k < 4; ++k) {
        widths[k] = pictures[k]->Width();
        heights[k] = pictures[k]->Height();
    }
    OrbitState& orbit = CurrentRun().Orbit;
    AdvanceOrbit(orbit, config, DXDraw1->ScreenWidth(), DXDraw1->ScreenHeight(), widths,
                 heights);
    // The orbit goes on advancing while nothing can be drawn.
    if (!DXDraw1->CanDraw()) return;
    DrawFrame(DXDraw1->Buffer(), orbit, config.BackGroundEnabled, backgroundpic, pictures);
    DXDraw1->Present();
}

void TForm1::FormPaint() {
    DXDraw1->Restore();
}

void TForm1::paintEvent(QPaintEvent* event) {
    Form::paintEvent(event);
    FormPaint();
}

void TForm1::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    // Calling an empty std::function throws, so an unset handler is skipped.
    if (FormMouseMove) FormMouseMove();
}

// A key reaches the window only when the drawing area does not have the focus.
void TForm1::keyPressEvent(QKeyEvent* event) {
    event->accept();
    // A letter key calls both handlers, the key code first; a key that types no character calls
    // only FormKeyDown.
    if (FormKeyDown) FormKeyDown(event->key());
    const std::string text = TypedCharacter(*event);
    if (!text.empty() && FormKeyPress) FormKeyPress(text);
}

void TForm1::BitMapTimerTimer() {
    // Slot numbers 0 to 3 stand for pic1 to pic4, the same order the frame step uses.
    PictureSlot* const targets[4] = {&pic1, &pic2, &pic3, &pic4};
    SaverRun& run = CurrentRun();
    const NameList& pictures = run.pictures;
    ContentSelection& selection = run.Selection;
    // The callbacks capture locals by reference, so ChangePicture must be done with them before it
    // returns.
    run.Changes.ChangePicture(pictures, {
        [&] { return selection.PickPicture(pictures); },
        [&](const std::string& name) { selection.DeleteTempPicture(name); },
        [&](int slot, const std::string& name) {
            targets[slot]->LoadFromFileInBackground(name, *Decodes);
        },
    });
}

void TForm1::backgroundTimerTimer() {
    if (!config.BackGroundEnabled) return;
    SaverRun& run = CurrentRun();
    std::string& name = run.CurrentBackgroundFile;
    // name refers to the run's own field, so this also records which background is current.
    name = run.Selection.PickBackground(run.backgroundfiles);
    // The file is unlinked without waiting for the decode, so this call must have opened or read
    // it before returning. A file already open stays readable after its name is gone.
    backgroundpic.LoadFromFileInBackground(name, *Decodes);
    // A file that cannot be deleted is left, unreported.
    if (RegularFileExists(name)) unlink(name.c_str());
}

void TForm1::MouseExitTimerTimer() {
    // Disabling the timer in its own handler makes it fire once, and its enabled state doubles as
    // the grace period flag.
    MouseExitTimer->SetEnabled(false);
}

void TForm1::DXDraw1MouseMove() {
    // Moves 1 to 5 are only counted; the sixth makes 6 > 5 and reports. Moves in the grace period
    // count too, so after five of them the first move past its end already reports.
    int32_t& moves = CurrentRun().MouseMoveCount;
    ++moves;
    if (moves > 5) ReportActivity();
}

void TForm1::DXDraw1KeyPress() {
    ReportActivity();
}

void TForm1::ReportActivity() {
    UserActivity(MouseExitTimer->Enabled(), Activity);
}

// The free function needs its leading :: because this method hides it. Songs open in the
// background here, as this runs while frames are being drawn.
void TForm1::MusicNotify() {
    SaverRun& run = CurrentRun();
    ::MusicNotify(config.Music, run.songs, run.Selection, MusicActions(SongOpening::InBackground));
}

// The callbacks hold this, so they must not be used once the window is gone.
MusicPlayerActions TForm1::MusicActions(SongOpening opening) {
    return {
        [this, opening](const std::string& fileName) {
            // The name is set first, since both ways of opening take the file from it.
            Music->FileName = fileName;
            if (opening == SongOpening::AtOnce) {
                Music->Open();
            } else {
                Music->OpenInBackground();
            }
        },
        [this] { Music->Rewind(); },
        [this] { Music->Play(); },
    };
}
