#pragma once
// The base of the three windows: a top-level widget that registers with the
// application as it is created, so that the first form created becomes the
// main form, and whose close ends the application when it is the main form.
#include <QWidget>

class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    // How the loop shows the main form when it starts; the saver window
    // overrides it to take the whole screen.
    virtual void ShowAsMainForm();

    // A dialog is placed in the middle of the primary screen each time it
    // is shown.
    void SetCentredOnShow(bool centred) { centredOnShow_ = centred; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool centredOnShow_ = false;
};
