#pragma once
// The saver window: borderless, on top of everything, covering the primary
// screen, without a mouse pointer. Its drawing area fills it and holds the
// keyboard focus; the frame timer runs the frame step. The window keeps its
// parts: the start-up and the wiring start and stop them through its methods.
#include <QSize>

#include <array>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/PictureSlot.h"
#include "saver/Music.h"
#include "saver/UserActivity.h"
#include "ui/Form.h"

class FrameTimer;
class HostWindow;
class MediaPlayer;
class PictureDecodes;
class SaverDisplay;
struct SaverRun;
struct Settings;
class Timer;

class SaverWindow : public Form {
    Q_OBJECT
public:
    SaverWindow(const Settings& settings, SaverRun& run, QWidget* parent = nullptr);
    ~SaverWindow() override;

    void ShowAsMainForm() override;

    // The buffer size of a screen mode; a code no mode has gets 640x480.
    static QSize ModeSize(ScreenResolution screenMode);

    // Draws the run into another program's window from now on, before the
    // display is set up: the window becomes the host's child at its size,
    // the frames run whether or not this program is the active one, and the
    // user's input is the host's business: none ends the run or asks for a
    // password.
    void DrawInto(HostWindow& host);

    // Sets up the display at the size of the settings' screen mode, 16 bits a pixel,
    // with a black buffer. Raises EDirectDrawError when it cannot.
    void SetDisplayMode();
    // The frame step: advances the orbit, then draws and presents a frame
    // when the display can be drawn on.
    void OnFrame();
    // The window was painted by the system: the display is restored to black.
    void OnWindowPaint();

    // The picture timer: the next slot in turn gets a new random picture.
    void OnPictureChange();
    // The background timer: a new random background, when backgrounds are on.
    void OnBackgroundChange();
    // The grace period is over.
    void OnGraceOver();
    // Input on the drawing area: every move is counted and the sixth and
    // later ones count as activity; a typed character always does.
    void OnDisplayMouseMove();
    void OnDisplayKeyPress();
    // The player's notification: the end of a play.
    void OnSongEnd();
    // The music's requests, made of the window's media player. The start-up opens
    // its song at once (a song that cannot open ends the start); the songs
    // that follow open in the background, so the frames keep their time.
    enum class SongOpening { AtOnce, InBackground };
    MusicPlayerActions PlayerActions(SongOpening opening);

    // The start-up's part: the picture and background timers at the
    // settings' speeds (the background one only when backgrounds are on),
    // then the frames and the grace period.
    void StartChangeTimers(const Settings& settings);
    void StartFrames();
    // Activity is ignored for 2000 ms from now: at the start and after the
    // password window is cancelled.
    void StartGracePeriod();
    // Ends the saver run: the song file the run's selection extracted last
    // (CurrentSongFile) goes when it is there, the frames stop and the
    // application is asked to terminate.
    void EndRun();
    // The mouse pointer shows over the drawing area from now on, as a
    // preview in a settings dialog keeps it.
    void ShowPointer();

    // The four pictures on the orbit, in turn order, and the background.
    static constexpr size_t PictureCount = 4;
    void SetPicture(size_t slot, const QImage& picture);
    void SetBackground(const QImage& picture);
    const std::array<PictureSlot, PictureCount>& PictureSlots() const { return pictureSlots_; }
    const PictureSlot& BackgroundSlot() const { return backgroundSlot_; }

    // The parts as the tests and benches watch them at work: the drawing
    // area is driven and read, the timers read; the benches time the picture
    // change's handler.
    SaverDisplay& Display() { return *display_; }
    const FrameTimer& Frames() const { return *frameTimer_; }
    const Timer& GraceTimer() const { return *graceTimer_; }
    Timer& PictureChangeTimer() { return *pictureChangeTimer_; }
    const Timer& BackgroundChangeTimer() const { return *backgroundChangeTimer_; }

    // What the reaction to the user needs of the rest of the program;
    // handed in by app/ where the saver run is set up.
    UserActivityActions Activity;
    // Runs `task` once the first frame the frame step draws has shown (or
    // FirstFrameWaitMs after the loop starts, should none show by then),
    // between two events, after the tasks handed in before it: the parts of
    // the start-up the first frame need not wait for. An error a task
    // raises goes to OnLateStartFailure, which ends the run as a start-up
    // error would, or, without one, to the default error report.
    void AfterFirstFrame(std::function<void()> task);
    std::function<void(const std::exception& error)> OnLateStartFailure;
    static constexpr int FirstFrameWaitMs = 1000;

    // The window's own input, for the parts the display does not cover or
    // when the window itself has the focus. OnWindowKeyDown gets Qt's key
    // code; OnWindowKeyPress the typed character (UTF-8), as the display's
    // OnKeyPress.
    std::function<void()> OnWindowMouseMove;
    std::function<void(int key)> OnWindowKeyDown;
    std::function<void(const std::string& text)> OnWindowKeyPress;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    SaverDisplay* display_;
    FrameTimer* frameTimer_;        // interval 1, active only, disabled at creation
    Timer* pictureChangeTimer_;     // picture changes, every PicChangeSpeed ms
    Timer* backgroundChangeTimer_;  // background changes, every BackGroundSpeed ms
    Timer* graceTimer_;             // the grace period: 2000 ms, fires once per enabling
    std::array<PictureSlot, PictureCount> pictureSlots_;
    PictureSlot backgroundSlot_;
    // Decodes the pictures and backgrounds of the timed changes off the GUI
    // thread; the start-up loads its first pictures directly.
    std::unique_ptr<PictureDecodes> decodes_;
    MediaPlayer* player_;  // the songs; closes the open one when the window goes

    const Settings& settings_;
    SaverRun& run_;
    // The window drawn into in a hosted run; null in a full-screen run.
    HostWindow* host_ = nullptr;
    // Whether the frame step has drawn a frame yet.
    bool drewFrame_ = false;
    // What waits for the first frame to show, in order.
    std::vector<std::function<void()>> afterFirstFrame_;

    Timer* MakeTimer(std::function<void()> handler);
    // The display showed a frame: the first drawn one starts the tasks
    // waiting for it.
    void OnFrameShown();
    void RunAfterFirstFrame();
    // A qualifying event: the reaction to the user, with the grace period
    // running while the grace timer is enabled.
    void ReportActivity();
};
