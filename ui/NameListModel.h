#pragma once
// The rows of a list control read straight from its list of names, so a
// long list costs no copy. Names are raw bytes; they become text only to be
// shown.
#include <QAbstractListModel>

#include "system/NameList.h"

class NameListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit NameListModel(NameList& names, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Every change of the names goes through one of these, so the views
    // follow.
    void Append(const std::string& name);
    void Remove(int row);
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }

private:
    NameList& names_;
};
