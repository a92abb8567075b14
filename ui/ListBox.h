#pragma once
// A list of texts, unsorted, with one selection. The names themselves are
// an ordinary list that plain code may read and fill, with or without the
// window ever being shown.
#include <QListView>

#include <functional>

#include "system/NameList.h"

class NameListModel;

class ListBox : public QListView {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent);

    const NameList& Items() const { return names_; }
    void Append(const std::string& name);
    // Removes the row; nothing is selected afterwards. A row that does not
    // exist raises EListError.
    void Delete(int index);
    // Any other change of the names by code; the view follows even when
    // the change throws half-way.
    void Edit(const std::function<void(NameList&)>& change);

    // The selected row, or -1 when none is.
    int ItemIndex() const;
    void SetItemIndex(int index);

    // Runs when the user selects a row, by mouse or keyboard.
    std::function<void()> OnClick;

private:
    NameList names_;
    NameListModel* model_;
    bool changingFromCode_ = false;
};
