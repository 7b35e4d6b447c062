// Deleting the selected files, to the trash or for good.

#include "app/common/file_deletion.h"
#include "app/viewer/file_list_model.h"
#include "app/viewer/file_list_view.h"
#include "app/viewer/main_window.h"
#include "controls/shell/dfs_status_bar.h"
#include "platform/dialogs.h"
#include "platform/qt/wait_cursor.h"

namespace lumeno {

// Deletes the selected rows of the listed folder after an optional question, then refills the
// list, restores the status text and picks a new selection from what DeleteListedFiles reports.
// The deletion hook is told last.
void TForm1::DeleteFile1Click()
{
    const TFileListModel& rows = SLV1->Model();
    const std::vector<int> selected = SLV1->SelectedRows();
    if (selected.empty()) {
        ShowMessage("You need to click on a file name first");
        return;
    }
    // Taken before the question: the rows may be read again while it is open.
    const std::string folder = ListedFolder();
    std::vector<std::string> captions;
    // One flag per row, set only for selected rows; captions and flags line up by row index.
    std::vector<bool> flags(std::size_t(rows.Count()), false);
    captions.reserve(flags.size());
    for (int i = 0; i < rows.Count(); ++i)
        captions.push_back(rows.Row(i).Name);
    for (const int row : selected)
        flags[std::size_t(row)] = true;
    if (confirmDeletions_) {
        // A single file is named, e.g. "Delete file a.jpg?"; several files get a general question.
        const std::string question = selected.size() == 1 ? "Delete file " + captions[std::size_t(selected.front())] + "?"
                                                           : std::string("Delete selected files?");
        if (MessageDlg(question, TMsgDlgType::mtConfirmation, mbYesNo) != mrYes)
            return;
    }
    TWaitCursor wait;
    // Saved before the progress messages overwrite it, and put back only if a file is still shown
    // after the refill.
    const std::string shown = SB1->Panels()[spPicture].Text();
    const TAfterDeletion after =
        DeleteListedFiles(folder, captions, flags, deleteMode_, [this](const std::string& Path) {
            SetStatus(spPicture, "Deleting " + Path);
            SB1->RepaintPanel(spPicture);
        });
    SetStatus(spPicture, "Updating...");
    FillFileList(SLV1, folder, SB1, fileMask_);
    SetStatus(spPicture, CurrentFile().empty() ? std::string() : shown);
    SelectAfterDeletion(after);
    if (OnFilesDeleted)
        OnFilesDeleted(folder);
}

// Files kept by the deletion are selected again first, otherwise the next file; with neither, the
// picture is cleared.
void TForm1::SelectAfterDeletion(const TAfterDeletion& After)
{
    if (!After.Kept.empty()) {
        SelectCaptions(After.Kept);
    } else if (!After.Next.empty()) {
        SelectCaptions({After.Next});
    } else {
        loader_->Clear();
    }
}

void TForm1::SelectCaptions(const std::vector<std::string>& Captions)
{
    // The first caption is selected now. The others are added once the refill finishes, and names
    // no longer listed are skipped.
    SelectFileInList(ItemPath(Captions.front()));
    SLV1->WhenFilled([this, Captions] {
        for (std::size_t i = 1; i < Captions.size(); ++i)
            if (const int row = SLV1->Model().Find(Captions[i]); row >= 0)
                SLV1->selectionModel()->select(SLV1->Model().index(row, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    });
}

} // namespace lumeno
