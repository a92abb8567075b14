#pragma once
// The password window: unlocks the saver, or sets a new password with "/A".
// What it does to the rest of the program (ending the saver, saving the
// settings, the grace period) comes in through its actions, wired in app/.
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <memory>
#include <string>

#include "password/BackgroundPasswordCheck.h"
#include "password/PasswordWindowActions.h"
#include "password/PasswordWindowMode.h"
#include "password/TypedTextCopy.h"
#include "ui/Form.h"

struct Settings;

class PasswordWindow : public Form {
    Q_OBJECT
public:
    // The window checks and sets the password of `settings`, which must
    // outlive it.
    explicit PasswordWindow(Settings& settings, QWidget* parent = nullptr);

    // Readies the window to unlock the saver: the unlock mode, every typed
    // character shown as "*". Showing it is the caller's step.
    void PrepareToUnlock();

    // OK: stores the typed text as the new password and ends the program.
    // In the unlock mode it hands the typed text to the lock holder
    // (Actions.AskHolder) or checks it off the GUI thread; the right one
    // then ends the saver, a wrong one empties the edit. Nothing starts while
    // a check runs, nor on an edit that a wrong verdict emptied and nobody
    // has typed into since.
    void OnOk();
    // Cancel: ends the program in the set-password mode; hides the window
    // and starts a new grace period in the unlock mode, keeping the text.
    void OnCancel();
    // Each paint of the window gives the edit the keyboard focus.
    void OnWindowPaint();
    // The window takes the activation back whenever it loses it while shown.
    void OnDeactivate();

    // In the saver the window belongs to the saver window: it stays above
    // it, and the saver window gets the keyboard back when it hides.
    void SetOwnerWindow(QWidget* owner) { owner_ = owner; }

    // From OK in the unlock mode until the verdict on the typed text has
    // been acted on.
    bool Checking() const { return askingHolder_ || check_->Running(); }
    // The window's own check, CheckPassword unless replaced here (a test
    // counts or holds the checks); only while no check runs.
    void SetPasswordCheck(BackgroundPasswordCheck::Check check);

    QLabel* promptLabel;
    QLineEdit* passwordEdit;
    QPushButton* okButton;      // "OK", the default button
    QPushButton* cancelButton;  // "Cancel", the cancel button

    // Which job the window does; the "/A" start sets SetPassword, and every
    // showing over the saver sets Unlock again.
    PasswordWindowMode Mode = PasswordWindowMode::Unlock;
    // Handed in by app/ where the run mode is set up.
    PasswordWindowActions Actions;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* MakeButton(const char* caption, int left, void (PasswordWindow::*handler)());
    void TakeActivationBack();
    void SetNewPassword();
    void AskTheHolder(const std::string& typed);
    void OnHolderVerdict(HolderVerdict verdict);
    void CheckHere(const std::string& typed);
    void ActOnVerdict(bool unlocks);

    Settings& settings_;
    QPointer<QWidget> owner_;
    std::unique_ptr<BackgroundPasswordCheck> check_;
    // The lock holder has the typed text and its verdict is awaited; the
    // window keeps its own copy in case the holder ends without one.
    bool askingHolder_ = false;
    TypedTextCopy askedText_;
    // Counts the questions to the holder, so a late answer to an earlier
    // one is told from the answer awaited.
    unsigned asked_ = 0;
    // The edit is as a wrong verdict left it: a Return on it again would
    // only check the refused text once more.
    bool refusedUntouched_ = false;
};
