#pragma once
// The saver window: borderless, on top of everything, covering the primary
// screen, without a mouse pointer.
#include "archive/NameList.h"
#include "platform/Form.h"

class TForm1 : public Form {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    void ShowAsMainForm() override;

    NameList backgroundfiles;  // entry names of "bg.ar"
    NameList songs;            // entry names of "music.ar"
};

extern TForm1* Form1;
