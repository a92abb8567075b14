#include "saver/SaverWindow.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

#include "audio/MediaPlayer.h"
#include "display/BlackScreenWindow.h"
#include "display/FrameTimer.h"
#include "display/HostWindow.h"
#include "display/PictureDecodes.h"
#include "display/SaverDisplay.h"
#include "display/TypedCharacter.h"
#include "display/WindowActivation.h"
#include "saver/OrbitFrame.h"
#include "saver/SaverRun.h"
#include "settings/Settings.h"
#include "ui/ErrorReport.h"
#include "ui/Timer.h"

SaverWindow::SaverWindow(const Settings& settings, SaverRun& run, QWidget* parent)
    : Form(parent), settings_(settings), run_(run) {
    setWindowTitle("Nirra Screen Saver");
    MakeBlackScreenWindow(*this);

    display = new SaverDisplay(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(display);
    display->setFocus();

    frameTimer = new FrameTimer(this);
    frameTimer->SetInterval(1);
    frameTimer->SetActiveOnly(true);
    frameTimer->OnTimer = [this] { OnFrame(); };
    connect(display, &SaverDisplay::FrameQueued, frameTimer, &FrameTimer::FrameHandedOver);
    connect(display, &SaverDisplay::FrameShown, frameTimer, &FrameTimer::FramePresented);
    connect(display, &SaverDisplay::FrameShown, this, &SaverWindow::OnFrameShown);

    pictureChangeTimer = MakeTimer([this] { OnPictureChange(); });
    backgroundChangeTimer = MakeTimer([this] { OnBackgroundChange(); });
    graceTimer = MakeTimer([this] { OnGraceOver(); });
    graceTimer->SetInterval(2000);

    decodes = std::make_unique<PictureDecodes>();

    player = new MediaPlayer(this);
    player->OnNotify = [this] { OnSongEnd(); };

    display->OnMouseMove = [this] { OnDisplayMouseMove(); };
    display->OnKeyPress = [this](const std::string&) { OnDisplayKeyPress(); };
    OnWindowMouseMove = [this] { ReportActivity(); };
    OnWindowKeyDown = [this](int) { ReportActivity(); };
    OnWindowKeyPress = [this](const std::string&) { ReportActivity(); };
}

Timer* SaverWindow::MakeTimer(std::function<void()> handler) {
    auto* timer = new Timer(this);
    timer->OnTimer = std::move(handler);
    return timer;
}

SaverWindow::~SaverWindow() {
    // The decodes end first, so none hands a picture to a slot that is going.
    decodes.reset();
    frameTimer->SetEnabled(false);
    display->Finalize();
}

void SaverWindow::ShowAsMainForm() {
    if (host_) {
        host_->ShowAdopted();
        return;
    }
    // Without a window manager a full-screen request alone leaves the
    // window at 0 x 0, so it is given the screen's geometry first.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        setGeometry(screen->geometry());
    }
    ActivateWhenShown(this);
    showFullScreen();
    KeepFillingItsScreen(*this);
    raise();
    display->setFocus();
}

void SaverWindow::DrawInto(HostWindow& host) {
    host_ = &host;
    frameTimer->SetActiveOnly(false);
    display->OnMouseMove = nullptr;
    display->OnKeyPress = nullptr;
    OnWindowMouseMove = nullptr;
    OnWindowKeyDown = nullptr;
    OnWindowKeyPress = nullptr;
    host.Adopt(*this);
}

QSize SaverWindow::ModeSize(uint8_t screenMode) {
    switch (static_cast<ScreenResolution>(screenMode)) {
    case ScreenResolution::Size800x600: return {800, 600};
    case ScreenResolution::Size1024x768: return {1024, 768};
    // 640 x 480, and any code no mode has.
    default: return {640, 480};
    }
}

void SaverWindow::SetDisplayMode() {
    const QSize mode = ModeSize(static_cast<uint8_t>(settings_.ScreenMode));
    display->Initialize(mode.width(), mode.height());
}

void SaverWindow::OnFrame() {
    const PictureSlot* const pictures[4] = {&pictureSlots[0], &pictureSlots[1], &pictureSlots[2],
                                            &pictureSlots[3]};
    int widths[4];
    int heights[4];
    for (int k = 0; k < 4; ++k) {
        widths[k] = pictures[k]->Width();
        heights[k] = pictures[k]->Height();
    }
    OrbitState& orbit = run_.Orbit;
    AdvanceOrbit(orbit, settings_, display->ScreenWidth(), display->ScreenHeight(), widths,
                 heights);
    // The orbit goes on advancing while nothing can be drawn.
    if (!display->CanDraw()) return;
    DrawFrame(display->Buffer(), orbit, settings_.BackGroundEnabled, backgroundSlot, pictures);
    display->Present();
    drewFrame_ = true;
}

void SaverWindow::AfterFirstFrame(std::function<void()> task) {
    // A window that never shows a frame (never exposed, or drawn into a host
    // window that is hidden) still gets its music and the rest in time.
    if (afterFirstFrame_.empty()) {
        QTimer::singleShot(FirstFrameWaitMs, this, &SaverWindow::RunAfterFirstFrame);
    }
    afterFirstFrame_.push_back(std::move(task));
}

void SaverWindow::OnFrameShown() {
    if (!drewFrame_ || afterFirstFrame_.empty()) return;
    // Queued: the display reports from inside its paint.
    QMetaObject::invokeMethod(this, &SaverWindow::RunAfterFirstFrame, Qt::QueuedConnection);
}

void SaverWindow::RunAfterFirstFrame() {
    for (std::function<void()>& task : std::exchange(afterFirstFrame_, {})) {
        try {
            task();
        } catch (const std::exception& error) {
            if (OnLateStartFailure) {
                OnLateStartFailure(error);
            } else {
                ShowDefaultErrorReport(ExceptionMessage(error));
            }
        }
    }
}

void SaverWindow::OnWindowPaint() {
    display->Restore();
}

void SaverWindow::paintEvent(QPaintEvent* event) {
    Form::paintEvent(event);
    OnWindowPaint();
}

void SaverWindow::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (OnWindowMouseMove) OnWindowMouseMove();
}

// A key reaches the window only when the drawing area does not have the focus.
void SaverWindow::keyPressEvent(QKeyEvent* event) {
    event->accept();
    if (OnWindowKeyDown) OnWindowKeyDown(event->key());
    const std::string text = TypedCharacter(*event);
    if (!text.empty() && OnWindowKeyPress) OnWindowKeyPress(text);
}

void SaverWindow::OnPictureChange() {
    const NameList& pictures = run_.pictures;
    ContentSelection& selection = run_.Selection;
    run_.Changes.ChangePicture(pictures, {
        [&] { return selection.PickPicture(pictures, run_.pictureEntryNames); },
        [&](const std::string& name) { selection.DeleteTempPicture(name); },
        [&](int slot, const std::string& name) {
            pictureSlots[slot].LoadFromFileInBackground(name, *decodes);
        },
    });
}

void SaverWindow::OnBackgroundChange() {
    if (!settings_.BackGroundEnabled) return;
    std::string& name = run_.CurrentBackgroundFile;
    name = run_.Selection.PickBackground(run_.backgrounds);
    backgroundSlot.LoadFromFileInBackground(name, *decodes);
    // A file that cannot be deleted is left, unreported.
    run_.Selection.DeleteExtractedFile(name);
}

void SaverWindow::OnGraceOver() {
    graceTimer->SetEnabled(false);
}

void SaverWindow::OnDisplayMouseMove() {
    int32_t& moves = run_.MouseMoveCount;
    ++moves;
    if (moves > 5) ReportActivity();
}

void SaverWindow::OnDisplayKeyPress() {
    ReportActivity();
}

void SaverWindow::ReportActivity() {
    UserActivity(graceTimer->Enabled(), settings_.PasswordEnabled, Activity);
}

void SaverWindow::OnSongEnd() {
    ContinueMusic(settings_.Music, run_.songs, run_.Selection,
                  PlayerActions(SongOpening::InBackground));
}

MusicPlayerActions SaverWindow::PlayerActions(SongOpening opening) {
    return {
        [this, opening](const std::string& fileName) {
            player->FileName = fileName;
            if (opening == SongOpening::AtOnce) {
                player->Open();
            } else {
                player->OpenInBackground();
            }
        },
        [this] { player->Rewind(); },
        [this] { player->Play(); },
    };
}
