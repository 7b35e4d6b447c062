#pragma once
// The main window's file list as the tests read and drive it: the texts of
// its rows, its selection, and a wait for the rows under way.

#include "app/viewer/file_list_model.h"
#include "app/viewer/file_list_view.h"

#include <QItemSelectionModel>
#include <QStringList>
#include <QTest>

namespace lumeno::test {

inline QString RowText(const TFileListView& List, int Row, int Column = 0)
{
    return List.Model().index(Row, Column).data().toString();
}

inline QStringList RowTexts(const TFileListView& List, int Column = 0)
{
    QStringList texts;
    for (int row = 0; row < List.Model().Count(); ++row)
        texts << RowText(List, row, Column);
    return texts;
}

inline QStringList SelectedTexts(const TFileListView& List)
{
    QStringList texts;
    for (const int row : List.SelectedRows())
        texts << RowText(List, row);
    return texts;
}

// The current row's name; "" without one.
inline QString CurrentText(const TFileListView& List)
{
    const QModelIndex current = List.currentIndex();
    return current.isValid() ? RowText(List, current.row()) : QString();
}

// Adds the row to the selection, as a click with Ctrl would.
inline void SelectRow(TFileListView& List, int Row)
{
    List.selectionModel()->select(List.Model().index(Row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// True once the rows under way have arrived.
inline bool WaitForRows(const TFileListView& List)
{
    return QTest::qWaitFor([&List] { return !List.Filling(); }, 10000);
}

} // namespace lumeno::test
