#pragma once
// A push button with a click handler; a window's Enter and Esc keys click
// its default and cancel buttons (see Form).
#include <QPushButton>

#include <functional>

class Button : public QPushButton {
    Q_OBJECT
public:
    Button(const QString& text, QWidget* parent);

    std::function<void()> OnClick;
};
