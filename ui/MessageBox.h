#pragma once
// The message box, replaceable so that tests never block on a modal dialog.
#include <functional>
#include <string>

enum class MessageIcon { Information, Warning, Error };

using MessageBoxFunction =
    std::function<void(const std::string& caption, const std::string& text, MessageIcon icon)>;

// Shows a modal message box with an OK button (the real one, or the hook a
// test installed).
void ShowMessageBox(const std::string& caption, const std::string& text, MessageIcon icon);

// Whether ShowMessageBox and AskOkCancel open a box now (the real one, or
// a test's hook). The real box does not open without a GUI, without a
// screen to show it on (no monitor), or once the program is ending; each
// then writes its caption and text to stderr as one line instead.
bool MessageBoxOpens();

// Replaces the message box; returns the previous one. An empty function
// restores the real box.
MessageBoxFunction SetMessageBoxHook(MessageBoxFunction hook);

using OkCancelFunction = std::function<bool(const std::string& caption, const std::string& text)>;

// Shows a modal message box with the buttons OK and Cancel (the real one,
// or the hook a test installed); true when OK was chosen. Esc and the close
// box answer Cancel.
bool AskOkCancel(const std::string& caption, const std::string& text);

// Replaces the OK/Cancel box; returns the previous one. An empty function
// restores the real box.
OkCancelFunction SetOkCancelHook(OkCancelFunction hook);

// Whether the program has been told to end (a termination signal): then no
// box opens to hold it up. The application object registers its answer for
// its life; without one the program is not ending.
void SetEndingCheck(std::function<bool()> check);
