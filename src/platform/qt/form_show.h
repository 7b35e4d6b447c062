#pragma once
// A window's steps for being shown run when the program shows it, not when
// the window manager restores it from a minimise or maps it again: Qt sends
// those shows as spontaneous events. A restore so keeps what the user set
// and lets the window's work go on.

#include <functional>

class QWidget;

namespace lumeno {

// Steps run on every show of Window by the program (show, open, exec),
// just before the window's own showEvent.
void OnFormShow(QWidget* Window, std::function<void()> Steps);

} // namespace lumeno
