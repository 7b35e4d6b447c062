#pragma once
// The columns of the report lists of files.

class QTreeView;

namespace lumeno {

// Widens a column to its texts, so none is cut (dates above all, whose
// width the locale decides); a column the user widened stays so.
void WidenColumnToTexts(QTreeView& View, int Column);

} // namespace lumeno
