#include "display/SaverDisplay.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "display/FitRect.h"
#include "display/RasterScaler.h"
#include "display/SaverGLView.h"
#include "display/TypedCharacter.h"
#include "system/Exceptions.h"
#include "system/GpuPresence.h"

namespace {

// Whether a renderer name is a software rasterizer rather than a GPU.
bool IsSoftwareRenderer(const QByteArray& renderer) {
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SWR"}) {
        if (renderer.contains(name)) return true;
    }
    return false;
}

}  // namespace

SaverDisplay::SaverDisplay(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::BlankCursor);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Every pixel is painted here; nothing beneath needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

SaverDisplay::~SaverDisplay() {
    Finalize();
}

void SaverDisplay::Initialize(int width, int height) {
    Finalize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        throw EDirectDrawError("DirectDraw cannot be initialized");
    }
    if (screen->size().isEmpty()) {
        throw EDirectDrawError("Display mode cannot be changed (" + std::to_string(width) + "x" +
                               std::to_string(height) + " 16bit)");
    }
    window()->winId();  // makes the native window now, before it is shown
    if (!window()->windowHandle()) {
        throw EDirectDrawError("Primary Surface cannot be made");
    }
    buffer_ = QImage(width, height, QImage::Format_RGB16);
    if (buffer_.isNull()) {
        throw EDirectDrawError("Surface cannot be made");
    }
    buffer_.fill(0);
    MakePresenter();
    initialized_ = true;
}

void SaverDisplay::Finalize() {
    initialized_ = false;
    delete gl_;  // frees its texture while its context still exists
    gl_ = nullptr;
    buffer_ = QImage();
}

// A context that can be made now says the GPU path will work once shown. A
// software rasterizer is no GPU: scaling in it costs more processor time
// than Qt's raster painter, so the raster present is used there.
bool SaverDisplay::OpenGLAvailable() {
    if (!OpenGLWorthProbing()) return false;
    QOpenGLContext context;
    if (!context.create()) return false;
    QOffscreenSurface surface;
    surface.create();
    if (!context.makeCurrent(&surface)) return false;
    const auto* renderer = context.functions()->glGetString(GL_RENDERER);
    const QByteArray name(renderer ? reinterpret_cast<const char*>(renderer) : "");
    const bool usable = renderer && (SoftwareOpenGLAllowed() || !IsSoftwareRenderer(name));
    context.doneCurrent();
    return usable;
}

void SaverDisplay::MakePresenter() {
    if (!OpenGLAvailable()) return;  // presents through the raster painter
    gl_ = new SaverGLView(this);
    gl_->Frame = [this] { return &buffer_; };
    gl_->setGeometry(rect());
    connect(gl_, &QOpenGLWidget::frameSwapped, this, &SaverDisplay::FrameShown);
    // A driver that cannot build the shader program would leave the screen
    // black for good: the raster painter takes over. Queued, as the view
    // reports it from inside its own initialisation.
    connect(gl_, &SaverGLView::ProgramFailed, this, &SaverDisplay::FallBackToRaster,
            Qt::QueuedConnection);
    gl_->show();
}

void SaverDisplay::FallBackToRaster() {
    if (!gl_) return;
    gl_->hide();
    gl_->deleteLater();
    gl_ = nullptr;
    update();
}

bool SaverDisplay::CanDraw() const {
    if (!initialized_ || buffer_.isNull() || !isVisible()) return false;
    const QWindow* handle = window()->windowHandle();
    return handle && handle->isExposed();
}

void SaverDisplay::Present() {
    if (!CanDraw()) return;
    emit FrameQueued();
    if (gl_) {
        gl_->update();
    } else {
        // Only the picture changes from frame to frame; the bars stay.
        update(FitRect(buffer_.size(), size()));
    }
}

void SaverDisplay::Restore() {
    if (!initialized_) return;
    buffer_.fill(0);
    Present();
}

// A frame repaints the picture alone; the bars are filled only where the
// system asks for more (a new size, a newly exposed window).
void SaverDisplay::paintEvent(QPaintEvent* event) {
    if (gl_) return;  // the GPU view covers the whole area
    const QRect target = FitRect(buffer_.size(), size());
    QPainter painter(this);
    for (const QRect& bar : event->region() - QRegion(target)) {
        painter.fillRect(bar, Qt::black);
    }
    if (!buffer_.isNull()) PaintPicture(painter, event->region(), target);
    painter.end();
    emit FrameShown();
}

// Writes the scaled picture straight into the backing store where that is a
// plain 32-bit picture at one device pixel a pixel; anything else goes
// through the painter.
void SaverDisplay::PaintPicture(QPainter& painter, const QRegion& region, const QRect& target) {
    QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    const QTransform toDevice = painter.deviceTransform();
    auto* image = device && device->devType() == QInternal::Image ? static_cast<QImage*>(device)
                                                                  : nullptr;
    if (!image || toDevice.type() > QTransform::TxTranslate ||
        !RasterScaler::Supports(image->format())) {
        painter.drawImage(target, buffer_);
        return;
    }
    const QPoint offset(qRound(toDevice.dx()), qRound(toDevice.dy()));
    for (const QRect& part : region) {
        scaler_.Scale(buffer_, *image, target.translated(offset), part.translated(offset));
    }
}

void SaverDisplay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (gl_) gl_->setGeometry(rect());
}

void SaverDisplay::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (OnMouseMove) OnMouseMove();
}

// Every key stops here, so none reaches the window's own key handlers while
// this area has the focus; only a key that types a character is reported.
// Delete types no character, whatever text the system gives it.
void SaverDisplay::keyPressEvent(QKeyEvent* event) {
    event->accept();
    const std::string text = TypedCharacter(*event);
    if (!text.empty() && OnKeyPress) OnKeyPress(text);
}
