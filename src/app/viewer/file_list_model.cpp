/*
 * Serves a folder's files to the list view as a flat four-column table, building each text only
 * when a role asks for it. Replace loads a whole folder and resets the model. Sort reorders the
 * rows in place and moves persistent indexes with their files, so selections and the current row
 * stay with them. Rename and SetNameTitle change one cell or the header and signal just that.
 * Drags carry the folder, the names in row order and Tag through EncodeListDrag.
 */
#include "app/viewer/file_list_model.h"

#include "app/common/list_drag.h"
#include "app/common/name_cells.h"
#include "controls/shell/format_date_time.h"
#include "platform/qt/name_text.h"

#include <QDateTime>

#include <algorithm>

namespace lumeno {

TFileListModel::TFileListModel(QObject* Parent) : QAbstractTableModel(Parent) {}

int TFileListModel::rowCount(const QModelIndex& Parent) const
{
    // A flat table: any valid parent index has no children.
    return Parent.isValid() ? 0 : Count();
}

int TFileListModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : colCount;
}

QVariant TFileListModel::data(const QModelIndex& Index, int Role) const
{
    // Guards against indexes to rows that no longer exist.
    if (!Index.isValid() || Index.row() >= Count())
        return {};
    const TFileRow& row = Row(Index.row());
    if (Role == Qt::TextAlignmentRole)
        return Index.column() == colName ? QVariant() : QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
    if (Role == NameCellRole)
        return Index.column() == colName ? QVariant(QByteArray::fromStdString(row.Name)) : QVariant();
    if (Role != Qt::DisplayRole)
        return {};
    switch (Index.column()) {
    case colName:
        return NameText(row.Name);
    case colSize:
        return QString::number(row.SizeKB);
    case colType:
        return QString::fromStdString(row.Type);
    case colModified:
        // Time is taken as seconds since the epoch.
        return QString::fromStdString(FormatDateTime("c", QDateTime::fromSecsSinceEpoch(row.Time)));
    default:
        return {};
    }
}

QVariant TFileListModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal)
        return {};
    if (Role == Qt::TextAlignmentRole && Section != colName)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (Role != Qt::DisplayRole)
        return {};
    switch (Section) {
    case colName:
        return nameTitle_;
    case colSize:
        return QStringLiteral("Size (KB)");
    case colType:
        return QStringLiteral("Type");
    case colModified:
        return QStringLiteral("Modified");
    default:
        return {};
    }
}

Qt::ItemFlags TFileListModel::flags(const QModelIndex& Index) const
{
    if (!Index.isValid())
        return Qt::NoItemFlags;
    // Rows are never editable here; renaming goes through Rename.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

QStringList TFileListModel::mimeTypes() const
{
    return {ListDragMimeType};
}

QMimeData* TFileListModel::mimeData(const QModelIndexList& Indexes) const
{
    std::vector<int> rows;
    rows.reserve(std::size_t(Indexes.size()));
    for (const QModelIndex& index : Indexes)
        if (index.isValid() && index.row() < Count())
            rows.push_back(index.row());
    // Indexes holds one entry per selected cell. For example, two rows across four columns give
    // eight indexes, which reduce to two rows in list order.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    TListDrag drag;
    drag.Folder = folder_;
    drag.Tag = Tag;
    for (const int row : rows)
        drag.Names.push_back(Row(row).Name);
    return EncodeListDrag(drag);
}

int TFileListModel::Find(const std::string& Name) const
{
    const auto found = std::find_if(rows_.begin(), rows_.end(), [&](const TFileRow& row) { return row.Name == Name; });
    // The first match is returned when names repeat.
    return found == rows_.end() ? -1 : int(found - rows_.begin());
}

int TFileListModel::Neighbour(int Row, bool Forward) const
{
    return SlideIndex(Count(), Row, Forward);
}

void TFileListModel::Replace(const std::string& Folder, std::vector<TFileRow> Rows)
{
    beginResetModel();
    folder_ = Folder;
    rows_ = std::move(Rows);
    endResetModel();
}

void TFileListModel::Sort(int Column, bool Ascending)
{
    // order[i] is the old row that goes to place i.
    const std::vector<int> order = SortOrder(rows_, Column, Ascending);
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> placeOf(order.size());
    std::vector<TFileRow> sorted;
    sorted.reserve(rows_.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        // placeOf is the inverse of order. For example, order {2,0,1} gives placeOf {1,2,0}.
        placeOf[std::size_t(order[i])] = int(i);
        sorted.push_back(std::move(rows_[std::size_t(order[i])]));
    }
    rows_ = std::move(sorted);
    // The persistent indexes still hold the old rows even after rows_ has changed, which placeOf
    // maps to the new places.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.append(index.isValid() ? createIndex(placeOf[std::size_t(index.row())], index.column()) : index);
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TFileListModel::Rename(int Row, const std::string& Name)
{
    rows_[std::size_t(Row)].Name = Name;
    // Only the name cell of that row is reported as changed.
    emit dataChanged(index(Row, colName), index(Row, colName));
}

void TFileListModel::SetNameTitle(const QString& Title)
{
    nameTitle_ = Title;
    emit headerDataChanged(Qt::Horizontal, colName, colName);
}

} // namespace lumeno
