#pragma once
// The Control Panel window. In the saver run it exists hidden, and its
// picture list is the list every picture is picked from.
#include "platform/Form.h"
#include "platform/NameList.h"

class TForm2 : public Form {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    // Entry names of "pics.ar" followed by the user's own picture paths.
    NameList pictures;
};

extern TForm2* Form2;
