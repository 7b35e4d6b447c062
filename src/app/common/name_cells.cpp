/*
 * Stores each name's raw bytes as a QByteArray under NameCellRole beside its shown text, for tree
 * items, standard items and list items alike. Readers take the bytes back from the same role, and
 * FindNameRow compares those bytes, not the text.
 */
#include "app/common/name_cells.h"

#include "platform/qt/name_text.h"

#include <QListWidgetItem>
#include <QStandardItem>
#include <QTreeWidget>

namespace lumeno {

namespace {

QVariant NameData(const std::string& Name)
{
    return QByteArray::fromStdString(Name);
}

std::string BytesOf(const QVariant& Data)
{
    // A cell without the role yields an invalid QVariant and so an empty string.
    return Data.toByteArray().toStdString();
}

} // namespace

void SetNameCell(QTreeWidgetItem& Item, int Column, const std::string& Name)
{
    // The shown text and the stored bytes are set together, so they cannot drift apart.
    Item.setText(Column, NameText(Name));
    Item.setData(Column, NameCellRole, NameData(Name));
}

void SetNameCell(QStandardItem& Item, const std::string& Name)
{
    Item.setText(NameText(Name));
    Item.setData(NameData(Name), NameCellRole);
}

void SetNameCell(QListWidgetItem& Item, const std::string& Name)
{
    Item.setText(NameText(Name));
    Item.setData(NameCellRole, NameData(Name));
}

std::string NameCell(const QTreeWidgetItem& Item, int Column)
{
    return BytesOf(Item.data(Column, NameCellRole));
}

std::string NameCell(const QModelIndex& Index)
{
    return BytesOf(Index.data(NameCellRole));
}

std::string NameCell(const QListWidgetItem& Item)
{
    return BytesOf(Item.data(NameCellRole));
}

QTreeWidgetItem* FindNameRow(const QTreeWidget& List, const std::string& Name)
{
    // Linear scan over the top-level rows; two names that look alike on screen but differ in bytes
    // do not match.
    for (int i = 0; i < List.topLevelItemCount(); ++i)
        if (NameCell(*List.topLevelItem(i), 0) == Name)
            return List.topLevelItem(i);
    return nullptr;
}

} // namespace lumeno
