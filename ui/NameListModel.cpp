/*
 * Serves a list of names owned elsewhere as rows, and brackets each change with Qt's begin and end
 * notifications so that views stay in step.
 */
#include "ui/NameListModel.h"

NameListModel::NameListModel(NameList& names, QObject* parent)
    : QAbstractListModel(parent), names_(names) {}

int NameListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(names_.size());
}

QVariant NameListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role != Qt::DisplayRole) return {};
    return QString::fromLocal8Bit(names_[static_cast<size_t>(index.row())]);
}

void NameListModel::Append(const std::string& name) {
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    names_.push_back(name);
    endInsertRows();
}

// The row must exist, since erasing at or past the end is undefined; ListBox::Delete checks the
// range first.
void NameListModel::Remove(int row) {
    beginRemoveRows(QModelIndex(), row, row);
    names_.erase(names_.begin() + row);
    endRemoveRows();
}
