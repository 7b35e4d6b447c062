/*
 * Gives the thumbnail windows their view of the main window: its folder, the mask it lists by, a
 * refill of its list and the sheet creator command. Each is read from the current main window on
 * every call. InstallMainWindowThumbsHost registers one static instance for the program's life.
 */
#include "app/viewer/main_window_thumbs_host.h"

#include "app/viewer/main_window.h"

#include <QAction>

namespace lumeno {

std::string TMainWindowThumbsHost::FileMask() const
{
    QAction* viewAll = Form1()->Command("ViewAllFiles1");
    return viewAll && viewAll->isChecked() ? "*.*;" : Form1()->FileMask();
}

std::string TMainWindowThumbsHost::MainFolder() const { return Form1()->ListedFolder(); }

void TMainWindowThumbsHost::RefillMainList()
{
    TForm1* form = Form1();
    form->FillFileList(form->SLV1, form->ListedFolder(), form->SB1, form->FileMask());
}

void TMainWindowThumbsHost::ShowSheetCreator()
{
    if (QAction* creator = Form1()->Command("GlimpsetCreator1"))
        creator->trigger();
}

void InstallMainWindowThumbsHost()
{
    static TMainWindowThumbsHost host;
    SetThumbsHost(&host);
}

} // namespace lumeno
