#pragma once
// A list cell that names a file or folder keeps the file system's bytes of
// the name (or path) beside the text it shows: two names that show alike
// still lead to their own files, and one that is no UTF-8 leads to itself.
// Every action takes the bytes from here, never the cell's text.

#include <QtCore/qnamespace.h>

#include <string>

class QListWidgetItem;
class QModelIndex;
class QStandardItem;
class QTreeWidget;
class QTreeWidgetItem;

namespace lumeno {

// The role under which a cell serves its name's bytes (a QByteArray): a
// model of names serves it too, and NameCell reads it from any index.
inline constexpr int NameCellRole = Qt::UserRole + 64;

void SetNameCell(QTreeWidgetItem& Item, int Column, const std::string& Name);
void SetNameCell(QStandardItem& Item, const std::string& Name);
void SetNameCell(QListWidgetItem& Item, const std::string& Name);

std::string NameCell(const QTreeWidgetItem& Item, int Column);
std::string NameCell(const QModelIndex& Index);
std::string NameCell(const QListWidgetItem& Item);

// The first top-level item whose first column names Name; nullptr for none.
QTreeWidgetItem* FindNameRow(const QTreeWidget& List, const std::string& Name);

} // namespace lumeno
