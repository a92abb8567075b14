#include "settings/TForm2.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* parent) : Form(parent) {
    setWindowTitle("Control Panel");
    // A fixed-size dialog frame with a close box only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    SetCentredOnShow(true);
    setFixedSize(473, 442);
    // Visible from its creation, as designed; the saver run hides it again
    // before the message loop ever shows it.
    setVisible(true);
}
