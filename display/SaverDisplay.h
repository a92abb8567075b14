#pragma once
// The saver display, the saver's drawing area: an off-screen buffer of the display
// mode's size in 16 bits a pixel (RGB565), drawn into by the frame step and
// presented scaled to the whole area, aspect ratio kept, with black bars.
// The present runs on the GPU through OpenGL where there is OpenGL, and
// through the processor where there is none (see RasterScaler), or where the
// driver cannot build the OpenGL shader program. It holds the keyboard
// focus and hides the mouse pointer.
#include <QImage>
#include <QWidget>

#include <functional>
#include <string>

#include "display/RasterScaler.h"

class QPainter;
class SaverGLView;

class SaverDisplay : public QWidget {
    Q_OBJECT
public:
    explicit SaverDisplay(QWidget* parent = nullptr);
    ~SaverDisplay() override;

    // Makes the buffer (black) and the means to present it. Raises
    // EDirectDrawError "DirectDraw cannot be initialized" without a screen,
    // "Primary Surface cannot be made" when the window cannot be made and
    // "Surface cannot be made" when the buffer cannot.
    void Initialize(int width, int height);
    // Gives the display up: no buffer, nothing to present.
    void Finalize();
    bool Initialized() const { return initialized_; }
    bool UsesOpenGL() const { return gl_ != nullptr; }

    // Whether a frame can be drawn now: initialised, with a buffer, on a
    // window that is shown on the screen.
    bool CanDraw() const;
    QImage& Buffer() { return buffer_; }
    // Shows the buffer; FrameShown follows once it is on the screen.
    void Present();
    // Clears the buffer to black and shows it (after the window was covered
    // or newly exposed); the next frame draws the pictures again.
    void Restore();

    // The size of the screen area in use: the buffer's size.
    int ScreenWidth() const { return buffer_.width(); }
    int ScreenHeight() const { return buffer_.height(); }

    // The mouse moved over the area.
    std::function<void()> OnMouseMove;
    // A key that types a character (its text, UTF-8), including Enter,
    // Escape, Backspace, Tab and Ctrl+letter, as typed characters.
    std::function<void(const std::string& text)> OnKeyPress;

signals:
    void FrameQueued();
    void FrameShown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; }  // Tab is a typed character

private:
    static bool OpenGLAvailable();
    void MakePresenter();
    void FallBackToRaster();
    void PaintPicture(QPainter& painter, const QRegion& region, const QRect& target);

    QImage buffer_;
    SaverGLView* gl_ = nullptr;
    RasterScaler scaler_;
    bool initialized_ = false;
};
