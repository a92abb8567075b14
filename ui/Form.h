#pragma once
// The base of the three windows: a top-level widget that registers with the
// application as it is created, so that the first form created becomes the
// main form, and whose close ends the application when it is the main form.
#include <QWidget>

#include "ui/MainFormRole.h"

class QPushButton;

class Form : public QWidget, public MainFormRole {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    // How the loop shows the main form when it starts; the saver window
    // overrides it to take the whole screen.
    void ShowAsMainForm() override;

    // A dialog is placed in the middle of the primary screen each time it
    // is shown.
    void SetCentredOnShow(bool centred) { centredOnShow_ = centred; }

    // Enter clicks the default button (or the button that has the focus),
    // Esc the cancel button. The default button is drawn as such.
    void SetDefaultButton(QPushButton* button);
    void SetCancelButton(QPushButton* button) { cancelButton_ = button; }

    // A form that handles its first activation asks to be activated when it
    // is shown, so that the activation also comes where no window manager
    // hands it out.
    void SetActivateOnShow(bool activate) { activateOnShow_ = activate; }
    bool Activated() const { return activated_; }

protected:
    // Runs once, when the form first becomes the active window after it is
    // shown. Later activations (back from another program, a closed box or
    // dialog) do not run it again.
    virtual void OnFirstActivation() {}

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool centredOnShow_ = false;
    bool activateOnShow_ = false;
    bool activated_ = false;
    QPushButton* defaultButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};
