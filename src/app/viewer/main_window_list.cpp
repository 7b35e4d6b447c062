// The folder file list: filling, sorting, and the roads from the folder
// tree and the list's selection.

#include "app/common/file_list.h"
#include "app/common/file_types.h"
#include "app/common/name_cells.h"
#include "app/common/window_holder.h"
#include "app/thumbs/exif_form.h"
#include "app/viewer/file_list_model.h"
#include "app/viewer/file_list_view.h"
#include "app/viewer/main_window.h"
#include "controls/shell/dfs_status_bar.h"
#include "controls/shell/system_tree_view.h"
#include "platform/dialogs.h"
#include "platform/exception.h"
#include "platform/qt/shell/trash.h"
#include "platform/qt/wait_cursor.h"

#include <QAction>
#include <QPointer>

#include <filesystem>

namespace lumeno {

void TForm1::BuildFileMask()
{
    fileMask_ = lumeno::BuildFileMask(settings_.ReadFileTypes());
}

void TForm1::FillFileList(TFileListView* List, const std::string& Folder, TdfsStatusBar* StatusBar,
                          const std::string& Mask)
{
    const bool viewAll = Command("ViewAllFiles1")->isChecked();
    if (List == SLV1 && Folder != ListedFolder())
        loader_->DropReadAhead();
    // Another folder listed first: the tree has it already.
    if (List == SLV1 && Folder != treeFollows_)
        treeFollows_.clear();
    List->Fill(Folder, viewAll ? "*.*;" : Mask, sortColumn_, sortAscending_);
    List->WhenFilled([List, bar = QPointer<TdfsStatusBar>(StatusBar)] {
        if (bar)
            bar->Panels()[spCount].SetText(std::to_string(List->Model().Count()) + " files");
    });
    if (List != SLV1)
        return;
    // Whatever took the file shown away, its picture goes with it; one still
    // to be shown says itself that it cannot be read.
    if (!CurrentFile().empty() && !Loader().Pending() && !ItemExists(CurrentFile()))
        loader_->Clear();
    // The picture shown may have come before the file after it was listed.
    SLV1->WhenFilled([this] {
        if (!CurrentFile().empty() && !Loader().Pending())
            loader_->ReadAhead();
    });
}

void TForm1::SortFileList(TFileListView* List)
{
    List->Sort(sortColumn_, sortAscending_);
}

void TForm1::SLV1ColumnClick(int Column)
{
    if (Column == sortColumn_) {
        sortAscending_ = !sortAscending_;
    } else {
        sortColumn_ = Column;
        sortAscending_ = true;
    }
    try {
        SortFileList(SLV1);
    } catch (const std::exception& e) {
        ShowMessage(WithReason("Error sorting items", e.what()));
    }
}

void TForm1::STV1Change()
{
    const std::string folder = Folder();
    // The tree also reports the folders the window selects itself, once listed.
    std::error_code ec;
    if (folder.empty() || folder == ListedFolder() || !std::filesystem::is_directory(folder, ec))
        return;
    FillFileList(SLV1, folder, SB1, fileMask_);
}

void TForm1::SLV1Change()
{
    QAction* copy = Command("Copy1");
    if (!OneSelected(SLV1)) {
        copy->setVisible(false);
        return;
    }
    const std::string path = SelectedPath();
    if (path == CurrentFile())
        return;
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
        ShowFile(path);
    if (TfrmEXIF* exif = MadeWindow<TfrmEXIF>())
        exif->RefreshExifData(path);
    copy->setVisible(IsPictureFile(path));
}

void TForm1::ViewAllFiles1Click()
{
    const bool all = Command("ViewAllFiles1")->isChecked();
    SLV1->Model().SetNameTitle(all ? "Name (All)" : "Name (Images)");
    Update1Click();
}

void TForm1::Refresh1Click()
{
    TWaitCursor wait;
    STV1->Refill();
}

void TForm1::SLV1DblClick()
{
    InLumeno1Click();
}

} // namespace lumeno
