#pragma once
// A text label that can answer a click and a double click.
#include <QLabel>

#include <functional>

class Label : public QLabel {
    Q_OBJECT
public:
    Label(const QString& text, QWidget* parent);

    std::function<void()> OnClick;
    std::function<void()> OnDblClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
