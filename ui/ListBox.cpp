#include "ui/ListBox.h"

#include "system/Exceptions.h"
#include "ui/ErrorReport.h"
#include "ui/NameListModel.h"

namespace {

// Marks a change made by code for as long as it lasts, so the selection
// handler can tell it from the user's.
class CodeChange {
public:
    explicit CodeChange(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~CodeChange() { flag_ = was_; }

private:
    bool& flag_;
    bool was_;
};

}  // namespace

ListBox::ListBox(QWidget* parent) : QListView(parent), model_(new NameListModel(names_, this)) {
    setModel(model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    // A long path shows its start and its file name, with no scroll bar
    // across the narrow list.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideMiddle);
    // The selection, not the current row: the view makes the first row
    // current, unselected, as it takes the focus.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!changingFromCode_ && ItemIndex() >= 0 && OnClick) Guarded(OnClick);
    });
}

void ListBox::Append(const std::string& name) {
    const CodeChange change(changingFromCode_);
    model_->Append(name);
}

void ListBox::Delete(int index) {
    if (index < 0 || index >= static_cast<int>(names_.size())) {
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    }
    const CodeChange change(changingFromCode_);
    model_->Remove(index);
    selectionModel()->clear();
}

void ListBox::Edit(const std::function<void(NameList&)>& change) {
    const CodeChange mark(changingFromCode_);
    struct Reset {
        NameListModel* model;
        ~Reset() { model->EndReset(); }
    };
    model_->BeginReset();
    const Reset reset{model_};
    change(names_);
}

int ListBox::ItemIndex() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void ListBox::SetItemIndex(int index) {
    const CodeChange change(changingFromCode_);
    if (index < 0 || index >= static_cast<int>(names_.size())) {
        selectionModel()->clear();
        return;
    }
    selectionModel()->setCurrentIndex(model_->index(index), QItemSelectionModel::ClearAndSelect);
}
