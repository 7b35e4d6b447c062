#include "app/common/list_columns.h"

#include <QTreeView>

#include <algorithm>

namespace lumeno {

void WidenColumnToTexts(QTreeView& View, int Column)
{
    // The tree view's own hint is protected; the item view's is its public face.
    const QAbstractItemView& view = View;
    View.setColumnWidth(Column, std::max(View.columnWidth(Column), view.sizeHintForColumn(Column)));
}

} // namespace lumeno
