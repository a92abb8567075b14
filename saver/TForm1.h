#pragma once
// The saver window: borderless, on top of everything, covering the primary
// screen, without a mouse pointer. Its drawing area DXDraw1 fills it and
// holds the keyboard focus; the frame timer DXTimer1 runs the frame step.
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "display/PictureSlot.h"
#include "saver/Music.h"
#include "saver/UserActivity.h"
#include "ui/Form.h"

class FrameTimer;
class MediaPlayer;
class PictureDecodes;
class SaverDisplay;
class Timer;

class TForm1 : public Form {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    void ShowAsMainForm() override;

    // The buffer size of a screen mode: 0 640x480, 1 800x600, 2 1024x768,
    // anything else 640x480.
    static QSize ModeSize(uint8_t screenMode);
    // Sets up the display at the size of config.ScreenMode, 16 bits a pixel,
    // with a black buffer. Raises EDirectDrawError when it cannot.
    void SetDisplayMode();
    // The frame step: advances the orbit, then draws and presents a frame
    // when the display can be drawn on.
    void DXTimer1Timer();
    // The window was painted by the system: the display is restored to black.
    void FormPaint();

    // The picture timer: the next slot in turn gets a new random picture.
    void BitMapTimerTimer();
    // The background timer: a new random background, when backgrounds are on.
    void backgroundTimerTimer();
    // The grace period is over.
    void MouseExitTimerTimer();
    // Input on the drawing area: every move is counted and the sixth and
    // later ones count as activity; a typed character always does.
    void DXDraw1MouseMove();
    void DXDraw1KeyPress();
    // The player's notification: the end of a play.
    void MusicNotify();
    // The music's requests, made of the player Music. The start-up opens
    // its song at once (a song that cannot open ends the start); the songs
    // that follow open in the background, so the frames keep their time.
    enum class SongOpening { AtOnce, InBackground };
    MusicPlayerActions MusicActions(SongOpening opening);

    SaverDisplay* DXDraw1;
    FrameTimer* DXTimer1;  // interval 1, active only, disabled at creation
    Timer* BitMapTimer;      // picture changes, every PicChangeSpeed ms
    Timer* backgroundTimer;  // background changes, every BackGroundSpeed ms
    Timer* MouseExitTimer;   // the grace period: 2000 ms, fires once per enabling
    PictureSlot pic1, pic2, pic3, pic4;
    PictureSlot backgroundpic;
    // Decodes the pictures and backgrounds of the timed changes off the GUI
    // thread; the start-up loads its first pictures directly.
    std::unique_ptr<PictureDecodes> Decodes;
    MediaPlayer* Music;  // the songs; closes the open one when the window goes

    // What the reaction to the user needs of the rest of the program;
    // handed in by app/ where the saver run is set up.
    UserActivityActions Activity;

    // The window's own input, for the parts DXDraw1 does not cover or when
    // the window itself has the focus. FormKeyDown gets Qt's key code;
    // FormKeyPress the typed character (UTF-8), as DXDraw1's OnKeyPress.
    std::function<void()> FormMouseMove;
    std::function<void(int key)> FormKeyDown;
    std::function<void(const std::string& text)> FormKeyPress;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Timer* MakeTimer(std::function<void()> handler);
    // A qualifying event: the reaction to the user, with the grace period
    // running while MouseExitTimer is enabled.
    void ReportActivity();
};

extern TForm1* Form1;
