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

// Replaces the message box; returns the previous one. An empty function
// restores the real box.
MessageBoxFunction SetMessageBoxHook(MessageBoxFunction hook);
