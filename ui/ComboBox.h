#pragma once
// A drop-down list without typing. Selecting an entry from code runs no
// handler; OnChange runs only when the user picks an entry.
#include <QComboBox>

#include <functional>

class ComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent);

    // The selected entry, or -1 when none is.
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index);

    std::function<void()> OnChange;
};
