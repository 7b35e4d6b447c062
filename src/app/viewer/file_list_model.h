#pragma once
// The rows of the main window's file list: one vector of a folder's files
// (the file system's bytes of each name, its size, type and date), served
// to the list view; the texts shown are made as they are asked for, so a
// folder of many files costs little more than its rows.

#include "app/common/file_list.h"

#include <QAbstractTableModel>
#include <QString>

#include <string>
#include <vector>

namespace lumeno {

class TFileListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { colName, colSize, colType, colModified, colCount };

    explicit TFileListModel(QObject* Parent = nullptr);

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    // A drag carries the folder, the dragged files' names in list order and
    // the list's tag.
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& Indexes) const override;

    // The folder whose files the rows are.
    const std::string& Folder() const { return folder_; }
    int Count() const { return int(rows_.size()); }
    const TFileRow& Row(int Row) const { return rows_[std::size_t(Row)]; }
    // The row of the file named Name (its bytes); -1 when it is not listed.
    int Find(const std::string& Name) const;
    // The row after (or before) Row in the list's order, wrapping at both
    // ends; Row -1 starts at the first (or the last); -1 for no rows.
    int Neighbour(int Row, bool Forward) const;
    // The files of Folder, in the order given: the list starts afresh.
    void Replace(const std::string& Folder, std::vector<TFileRow> Rows);
    // The same files in another order; selections and the current row stay
    // with their files.
    void Sort(int Column, bool Ascending);
    // A listed file now goes by another name.
    void Rename(int Row, const std::string& Name);
    void SetNameTitle(const QString& Title);

    // The list's tag in its drags.
    int Tag = 0;

private:
    std::string folder_;
    std::vector<TFileRow> rows_;
    QString nameTitle_ = "Name (Images)";
};

} // namespace lumeno
