/*
 * Runs the saver from Qt's event loop: the frame timer steps and draws the orbit, two slower
 * timers change pictures and backgrounds, and the player's notice of a finished song leads to the
 * next one. The handlers share the SaverRun record and the picture slots, which the timed changes
 * fill by way of background decodes and the frame step reads. Input goes through the display's or
 * the window's handlers to ReportActivity, unless DrawInto has removed them for a hosted run.
 * Start-up work that can wait is kept in a list until a drawn frame has shown.
 */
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
#include "ui/Application.h"
#include "ui/ErrorReport.h"
#include "ui/Timer.h"

SaverWindow::SaverWindow(const Settings& settings, SaverRun& run, QWidget* parent)
    : Form(parent), settings_(settings), run_(run) {
    setWindowTitle("Nirra Screen Saver");
    MakeBlackScreenWindow(*this);

    display_ = new SaverDisplay(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(display_);
    display_->setFocus();

    frameTimer_ = new FrameTimer(this);
    frameTimer_->SetInterval(1);
    frameTimer_->SetActiveOnly(true);
    frameTimer_->OnTimer = [this] { OnFrame(); };
    connect(display_, &SaverDisplay::FrameQueued, frameTimer_, &FrameTimer::FrameHandedOver);
    connect(display_, &SaverDisplay::FrameShown, frameTimer_, &FrameTimer::FramePresented);
    connect(display_, &SaverDisplay::FrameShown, this, &SaverWindow::OnFrameShown);

    pictureChangeTimer_ = MakeTimer([this] { OnPictureChange(); });
    backgroundChangeTimer_ = MakeTimer([this] { OnBackgroundChange(); });
    graceTimer_ = MakeTimer([this] { OnGraceOver(); });
    graceTimer_->SetInterval(2000);

    decodes_ = std::make_unique<PictureDecodes>();

    player_ = new MediaPlayer(this);
    player_->OnNotify = [this] { OnSongEnd(); };

    display_->OnMouseMove = [this] { OnDisplayMouseMove(); };
    display_->OnKeyPress = [this](const std::string&) { OnDisplayKeyPress(); };
    // Moves over the display pass through the move count first; one that reaches the window itself
    // is reported at once.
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
    decodes_.reset();
    // The frame step draws on the display, so its timer stops before the display is finalized.
    frameTimer_->SetEnabled(false);
    display_->Finalize();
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
    display_->setFocus();
}

void SaverWindow::DrawInto(HostWindow& host) {
    host_ = &host;
    frameTimer_->SetActiveOnly(false);
    display_->OnMouseMove = nullptr;
    display_->OnKeyPress = nullptr;
    // mouseMoveEvent and keyPressEvent test these before calling them, so input that still reaches
    // the window is accepted and dropped.
    OnWindowMouseMove = nullptr;
    OnWindowKeyDown = nullptr;
    OnWindowKeyPress = nullptr;
    host.Adopt(*this);
}

QSize SaverWindow::ModeSize(ScreenResolution screenMode) {
    switch (screenMode) {
    case ScreenResolution::Size800x600: return {800, 600};
    case ScreenResolution::Size1024x768: return {1024, 768};
    // 640 x 480, and any code no mode has.
    default: return {640, 480};
    }
}

void SaverWindow::SetDisplayMode() {
    const QSize mode = ModeSize(settings_.ScreenMode);
    display_->Initialize(mode.width(), mode.height());
}

void SaverWindow::OnFrame() {
    const PictureSlot* const pictures[4] = {&pictureSlots_[0], &pictureSlots_[1], &pictureSlots_[2],
                                            &pictureSlots_[3]};
    int widths[4];
    int heights[4];
    // Sizes are read afresh each frame, since a change may have put another picture in a slot. The
    // orbit centres pictures by them: a width of 200 sets the corner 100 pixels left of the
    // picture's point on the ellipse.
    for (int k = 0; k < 4; ++k) {
        widths[k] = pictures[k]->Width();
        heights[k] = pictures[k]->Height();
    }
    OrbitState& orbit = run_.Orbit;
    AdvanceOrbit(orbit, settings_, display_->ScreenWidth(), display_->ScreenHeight(), widths,
                 heights);
    // The orbit goes on advancing while nothing can be drawn.
    if (!display_->CanDraw()) return;
    DrawFrame(display_->Buffer(), orbit, settings_.BackGroundEnabled, backgroundSlot_, pictures);
    display_->Present();
    // Until this is set, OnFrameShown ignores what the display shows, so the waiting tasks are
    // tied to a frame drawn here.
    drewFrame_ = true;
}

void SaverWindow::AfterFirstFrame(std::function<void()> task) {
    // A window that never shows a frame (never exposed, or drawn into a host
    // window that is hidden) still gets its music and the rest in time.
    if (afterFirstFrame_.empty()) {
        // Only a task added to an empty list arms the wait; those added behind it share it. If a
        // frame shows first, the wait still runs out, and then finds nothing to do unless tasks
        // were added since.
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
    // The list is emptied before the first task runs, so a task can hand in another without
    // disturbing this loop, and a second call queued in the meantime does not run the same tasks
    // again.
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
    display_->Restore();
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
    // The actions refer to locals of this method, so they are good only until ChangePicture
    // returns and must not be kept.
    run_.Changes.ChangePicture(
        pictures,
        {
            .Pick = [&] { return selection.PickPicture(pictures, run_.pictureEntryNames); },
            .DeleteTemp = [&](const std::string& name) { selection.DeleteTempPicture(name); },
            .Load =
                [&](int slot, const std::string& name) {
                    pictureSlots_[slot].LoadFromFileInBackground(name, *decodes_);
                },
        });
}

void SaverWindow::OnBackgroundChange() {
    if (!settings_.BackGroundEnabled) return;
    // A reference, so the pick is also recorded in the run.
    std::string& name = run_.CurrentBackgroundFile;
    name = run_.Selection.PickBackground(run_.backgrounds);
    // The file is deleted right after this call, so the load cannot count on finding it later.
    backgroundSlot_.LoadFromFileInBackground(name, *decodes_);
    // A file that cannot be deleted is left, unreported.
    run_.Selection.DeleteExtractedFile(name);
}

void SaverWindow::OnGraceOver() {
    // The timer's enabled state is the grace period itself: ReportActivity reads it, so switching
    // it off both prevents a repeat and lets input count again.
    graceTimer_->SetEnabled(false);
}

void SaverWindow::StartChangeTimers(const Settings& settings) {
    backgroundChangeTimer_->SetInterval(settings.BackGroundSpeed);
    backgroundChangeTimer_->SetEnabled(settings.BackGroundEnabled);
    pictureChangeTimer_->SetInterval(settings.PicChangeSpeed);
    pictureChangeTimer_->SetEnabled(true);
}

void SaverWindow::StartFrames() {
    frameTimer_->SetEnabled(true);
}

void SaverWindow::StartGracePeriod() {
    graceTimer_->SetEnabled(true);
}

void SaverWindow::EndRun() {
    // A song file that cannot be deleted stays, unreported: the working
    // folder goes with the run.
    run_.Selection.DeleteExtractedFile(run_.Selection.CurrentSongFile);
    frameTimer_->SetEnabled(false);
    if (auto* app = Application::Instance()) {
        app->Terminate();
    }
}

void SaverWindow::ShowPointer() {
    display_->setCursor(Qt::ArrowCursor);
}

void SaverWindow::SetPicture(size_t slot, const QImage& picture) {
    // The slot must be below PictureCount, as std::array's [] does not check it.
    pictureSlots_[slot].Assign(picture);
}

void SaverWindow::SetBackground(const QImage& picture) {
    backgroundSlot_.Assign(picture);
}

void SaverWindow::OnDisplayMouseMove() {
    // Moves during the grace period are counted too, so once it is over the very next move may
    // already be reported.
    int32_t& moves = run_.MouseMoveCount;
    ++moves;
    if (moves > 5) ReportActivity();
}

void SaverWindow::OnDisplayKeyPress() {
    ReportActivity();
}

void SaverWindow::ReportActivity() {
    // Activity is read at each event, so it can be filled in after the constructor has wired the
    // handlers.
    UserActivity(graceTimer_->Enabled(), settings_.PasswordEnabled, Activity);
}

void SaverWindow::OnSongEnd() {
    ContinueMusic(settings_.Music, run_.songs, run_.Selection,
                  PlayerActions(SongOpening::InBackground));
}

MusicPlayerActions SaverWindow::PlayerActions(SongOpening opening) {
    // The actions hold a pointer to this window and must not outlive it; the way of opening is
    // copied into them.
    return {
        .Open =
            [this, opening](const std::string& fileName) {
                // Set before either way of opening, as neither call is given the path.
                player_->FileName = fileName;
                if (opening == SongOpening::AtOnce) {
                    player_->Open();
                } else {
                    player_->OpenInBackground();
                }
            },
        .Rewind = [this] { player_->Rewind(); },
        .Play = [this] { player_->Play(); },
    };
}
