#pragma once
// Every command of the main window as one row: where it sits (a menu path,
// a popup menu, the toolbar), its caption, key, and the routine it runs.

#include "platform/qt/command_rows.h"

namespace lumeno {

class TForm1;

std::vector<TCommand> CommandTable(TForm1& Form);

} // namespace lumeno
