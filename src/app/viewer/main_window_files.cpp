// Deleting the selected files, to the trash or for good.

#include "app/common/file_deletion.h"
#include "app/common/name_cells.h"
#include "app/viewer/main_window.h"
#include "controls/shell/dfs_status_bar.h"
#include "platform/dialogs.h"
#include "platform/qt/wait_cursor.h"

#include <QTreeWidget>

namespace lumeno {

void TForm1::DeleteFile1Click()
{
    const QList<QTreeWidgetItem*> selected = SLV1->selectedItems();
    if (selected.isEmpty()) {
        ShowMessage("You need to click on a file name first");
        return;
    }
    if (confirmDeletions_) {
        const std::string question = selected.size() == 1
                                         ? "Delete file " + NameCell(*selected.first(), 0) + "?"
                                         : std::string("Delete selected files?");
        if (MessageDlg(question, TMsgDlgType::mtConfirmation, mbYesNo) != mrYes)
            return;
    }
    TWaitCursor wait;
    const std::string shown = SB1->Panels()[spPicture].Text();
    std::vector<std::string> captions;
    std::vector<bool> flags;
    for (int i = 0; i < SLV1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = SLV1->topLevelItem(i);
        captions.push_back(NameCell(*item, 0));
        flags.push_back(item->isSelected());
    }
    const TAfterDeletion after =
        DeleteListedFiles(listedFolder_, captions, flags, deleteMode_, [this](const std::string& Path) {
            SetStatus(spPicture, "Deleting " + Path);
            SB1->RepaintPanel(spPicture);
        });
    SetStatus(spPicture, "Updating...");
    FillFileList(SLV1, listedFolder_, SB1, fileMask_);
    SortFileList(SLV1);
    SetStatus(spPicture, CurrentFile().empty() ? std::string() : shown);
    SelectAfterDeletion(after);
    if (OnFilesDeleted)
        OnFilesDeleted(listedFolder_);
}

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
    SelectFileInList(ItemPath(Captions.front()));
    for (std::size_t i = 1; i < Captions.size(); ++i)
        if (QTreeWidgetItem* item = FindNameRow(*SLV1, Captions[i]))
            item->setSelected(true);
}

} // namespace lumeno
