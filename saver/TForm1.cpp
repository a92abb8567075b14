#include "saver/TForm1.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/FrameTimer.h"
#include "platform/SaverDisplay.h"
#include "saver/Orbit.h"
#include "saver/OrbitFrame.h"
#include "settings/Tconfig.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : Form(parent) {
    setWindowTitle("Nirra Screen Saver");
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setCursor(Qt::BlankCursor);
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);

    DXDraw1 = new SaverDisplay(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DXDraw1);
    DXDraw1->setFocus();

    DXTimer1 = new FrameTimer(this);
    DXTimer1->SetInterval(1);
    DXTimer1->SetActiveOnly(true);
    DXTimer1->OnTimer = [this] { DXTimer1Timer(); };
    connect(DXDraw1, &SaverDisplay::FrameQueued, DXTimer1, &FrameTimer::FrameHandedOver);
    connect(DXDraw1, &SaverDisplay::FrameShown, DXTimer1, &FrameTimer::FramePresented);
}

TForm1::~TForm1() {
    DXTimer1->SetEnabled(false);
    DXDraw1->Finalize();
}

void TForm1::ShowAsMainForm() {
    // Without a window manager a full-screen request alone leaves the
    // window at 0 x 0, so it is given the screen's geometry first.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        setGeometry(screen->geometry());
    }
    showFullScreen();
    activateWindow();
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

void TForm1::SetDisplayMode() {
    const QSize mode = ModeSize(config.ScreenMode);
    DXDraw1->Initialize(mode.width(), mode.height());
}

void TForm1::DXTimer1Timer() {
    const PictureSlot* const pictures[4] = {&pic1, &pic2, &pic3, &pic4};
    int widths[4];
    int heights[4];
    for (int k = 0; k < 4; ++k) {
        widths[k] = pictures[k]->Width();
        heights[k] = pictures[k]->Height();
    }
    AdvanceOrbit(Orbit, config, DXDraw1->ScreenWidth(), DXDraw1->ScreenHeight(), widths,
                 heights);
    // The orbit goes on advancing while nothing can be drawn.
    if (!DXDraw1->CanDraw()) return;
    DrawFrame(DXDraw1->Buffer(), Orbit, config.BackGroundEnabled, backgroundpic, pictures);
    DXDraw1->Present();
}

void TForm1::FormPaint() {
    DXDraw1->Restore();
    DXDraw1->RestoreBuffer();
}

void TForm1::paintEvent(QPaintEvent* event) {
    Form::paintEvent(event);
    FormPaint();
}

void TForm1::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (FormMouseMove) FormMouseMove();
}

// A key reaches the window only when the drawing area does not have the focus.
void TForm1::keyPressEvent(QKeyEvent* event) {
    event->accept();
    if (FormKeyDown) FormKeyDown(event->key());
    const QString text = event->text();
    if (!text.isEmpty() && event->key() != Qt::Key_Delete && FormKeyPress) {
        FormKeyPress(text.toStdString());
    }
}
