// The file mover's commands: folders, transfer, arrivals and the small file
// commands on its own tree and list.

#include "app/files/f_select_files.h"

#include "app/common/file_deletion.h"
#include "app/common/file_list.h"
#include "app/common/file_rows.h"
#include "app/common/help.h"
#include "app/common/main_list_host.h"
#include "app/common/name_cells.h"
#include "app/common/settings_store.h"
#include "app/files/file_commands.h"
#include "controls/media/dcavi_play.h"
#include "controls/shell/change_notify.h"
#include "controls/shell/dfs_status_bar.h"
#include "controls/shell/dfs_status_panel.h"
#include "controls/shell/dfs_status_panels.h"
#include "controls/shell/system_tree_view.h"
#include "platform/dialogs.h"
#include "platform/path_text.h"
#include "platform/qt/name_text.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/shell/trash.h"
#include "platform/qt/wait_cursor.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QTreeWidget>

#include <filesystem>

namespace lumeno {

namespace {


// Runs the file mover's commands: choosing a source folder, watching it for arrivals, moving or
// copying files into the main window's folder, previews, and the small file and folder commands. A
// busy count, held by TBusy around transfers, message boxes and dialogs, makes folder-change
// events wait; when the last holder ends, one pending change is replayed. ChangeNotify1Change
// refills the list and compares its captions with FNameList to find an arrival, then selects and
// previews it. Selection changes made by code run under QSignalBlocker so they do not trigger
// SLV4Change's auto preview. FolderExists treats an empty path, or one that cannot be checked, as
// missing.
bool FolderExists(const std::string& Folder)
{
    std::error_code ec;
    return !Folder.empty() && std::filesystem::is_directory(Folder, ec);
}

} // namespace

// Holds the form busy for its scope. The count nests, so inner holders such as Tell inside a
// transfer do not end the outer busy. Copying is deleted so that one increment is never followed
// by two decrements.
class TfSelectFiles::TBusy {
public:
    explicit TBusy(TfSelectFiles& Form) : form_(Form) { ++form_.FBusyCount; }
    ~TBusy() { form_.EndBusy(); }
    TBusy(const TBusy&) = delete;
    TBusy& operator=(const TBusy&) = delete;

private:
    TfSelectFiles& form_;
};

// Only the outermost end (the count reaching zero) replays a waiting change, and it does so once
// however many changes arrived meanwhile.
void TfSelectFiles::EndBusy()
{
    if (--FBusyCount == 0 && FPendingChange) {
        FPendingChange = false;
        ChangeNotify1Change();
    }
}

// The message box counts as busy, so a folder change during it waits rather than previewing under
// the box.
void TfSelectFiles::Tell(const std::string& Text)
{
    TBusy busy(*this);
    ShowMessage(Text);
}

// Only parameterless member handlers fit here. The action is returned so callers can keep the ones
// they enable or disable.
QAction* TfSelectFiles::AddCommand(QMenu* Menu, const char* Name, const char* Caption,
                                   void (TfSelectFiles::*Handler)())
{
    QAction* action = Menu->addAction(Caption);
    action->setObjectName(Name);
    connect(action, &QAction::triggered, this, [this, Handler] { (this->*Handler)(); });
    return action;
}

void TfSelectFiles::BuildToolBar()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName("ToolBar1");
    // Generic Handler takes any callable, so toolbar buttons can pass a transfer mode through a
    // lambda.
    const auto add = [this](const char* Name, const char* Caption, auto Handler) {
        QAction* action = ToolBar1->addAction(Caption);
        action->setObjectName(Name);
        connect(action, &QAction::triggered, this, Handler);
        return action;
    };
    add("tbRefresh", "Refresh", [this] { RefreshClick(); });
    add("tbDelete", "Delete", [this] { DeleteFilesClick(); });
    add("tbRename", "Rename", [this] { RenameFileClick(); });
    tbMove = add("tbMove", "Move to...", [this] { TransferClick(TTransferMode::Move); });
    tbCopy = add("tbCopy", "Copy to...", [this] { TransferClick(TTransferMode::Copy); });
    add("tbPreview", "Preview", [this] { ForcePreviewClick(); });
    add("tbFileAttributes", "File Attributes...", [this] { FileAttributesClick(); });
    tbImageInfo = add("tbImageInfo", "Image Info", [this] { ImageInfoClick(); });
    tbView = add("tbView", "View", [this] { LargeViewClick(); });
    add("tbSelectAll", "Select All", [this] { SelectAllClick(); });
    add("tbSelectNone", "Select None", [this] { SelectNoneClick(); });
    // These stay disabled until SetImagePropertiesAction or SetLargeViewAction supplies a
    // callback.
    tbImageInfo->setEnabled(false);
    tbView->setEnabled(false);
}

void TfSelectFiles::BuildPopups()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    AddCommand(PopupMenu1, "Refresh1", "Refresh", &TfSelectFiles::RefreshClick);
    AddCommand(PopupMenu1, "DeleteFiles1", "Delete Files", &TfSelectFiles::DeleteFilesClick);
    RenameFile1 = AddCommand(PopupMenu1, "RenameFile1", "Rename File", &TfSelectFiles::RenameFileClick);
    // Move and Copy pass a mode argument, so they cannot use AddCommand.
    MoveFiles1 = PopupMenu1->addAction("Move Files");
    MoveFiles1->setObjectName("MoveFiles1");
    connect(MoveFiles1, &QAction::triggered, this, [this] { TransferClick(TTransferMode::Move); });
    CopyFiles1 = PopupMenu1->addAction("Copy Files");
    CopyFiles1->setObjectName("CopyFiles1");
    connect(CopyFiles1, &QAction::triggered, this, [this] { TransferClick(TTransferMode::Copy); });
    ForcePreview1 = AddCommand(PopupMenu1, "ForcePreview1", "Force Preview", &TfSelectFiles::ForcePreviewClick);
    FileAttributes1 =
        AddCommand(PopupMenu1, "FileAttributes1", "File Attributes...", &TfSelectFiles::FileAttributesClick);
    ImageProperties1 =
        AddCommand(PopupMenu1, "ImageProperties1", "Image Properties...", &TfSelectFiles::ImageInfoClick);
    LargeView1 = AddCommand(PopupMenu1, "LargeView1", "Large View...", &TfSelectFiles::LargeViewClick);
    AddCommand(PopupMenu1, "SelectAll1", "Select All", &TfSelectFiles::SelectAllClick);
    AddCommand(PopupMenu1, "SelectNone1", "Select None", &TfSelectFiles::SelectNoneClick);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName("PopupMenu2");
    AddCommand(PopupMenu2, "AddFolder1", "Add Folder...", &TfSelectFiles::AddFolderClick);
    AddCommand(PopupMenu2, "DeleteFolder1", "Delete Folder...", &TfSelectFiles::DeleteFolderClick);
    AddCommand(PopupMenu2, "RefreshTree1", "Refresh", &TfSelectFiles::TreeRefreshClick);
    AddCommand(PopupMenu2, "SaveDefaultPath1", "Save Default Path", &TfSelectFiles::SaveDefaultPathClick);
    STV4->SetPopupMenuMethod(pmmUser);
    STV4->SetPopupMenu(PopupMenu2);
}

void TfSelectFiles::SetLargeViewAction(TFileAction Action)
{
    FLargeView = std::move(Action);
    // The button is enabled exactly when the callback is non-empty, so passing an empty function
    // disables it again.
    tbView->setEnabled(static_cast<bool>(FLargeView));
}

void TfSelectFiles::SetImagePropertiesAction(TFileAction Action)
{
    FImageProperties = std::move(Action);
    tbImageInfo->setEnabled(static_cast<bool>(FImageProperties));
}

void TfSelectFiles::PopupMenu1Popup()
{
    // Runs before PopupMenu1 shows. The single-file commands need exactly one selected row. Move
    // and Copy also need the form idle, since TransferClick returns at once while busy.
    const std::size_t selected = SelectedCaptions().size();
    for (QAction* single : {RenameFile1, ForcePreview1, FileAttributes1})
        single->setEnabled(selected == 1);
    ImageProperties1->setEnabled(selected == 1 && FImageProperties);
    LargeView1->setEnabled(selected == 1 && FLargeView);
    MoveFiles1->setEnabled(selected >= 1 && FBusyCount == 0);
    CopyFiles1->setEnabled(selected >= 1 && FBusyCount == 0);
}

// --- folders -----------------------------------------------------------------

void TfSelectFiles::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    PlaceLed();
}

void TfSelectFiles::FormShow()
{
    // A saved SourceDir that is empty or not a directory falls back to the default setting.
    std::string folder = TSettingsStore().ReadString("SourceDir");
    if (!FolderExists(folder))
        folder = SettingDefault("SourceDir");
    SetSourceFolder(folder);
}

void TfSelectFiles::SetSourceFolder(const std::string& Folder)
{
    FSourceFolder = Folder;
    // FSettingFolder is true only for the duration of this tree selection.
    FSettingFolder = true;
    STV4->SetSelection(Folder);
    FSettingFolder = false;
    // The watcher follows the new folder before the list is refilled from it.
    ChangeNotify1->SetPathname(Folder);
    setWindowTitle(NameText(Folder));
    FillSLV4();
}

void TfSelectFiles::STV4Change(const std::string& Folder)
{
    // Paths that are not directories are ignored. A folder picked in the tree switches auto-update
    // off, so watching has to be turned on again for the new folder.
    if (!FolderExists(Folder))
        return;
    AutoUpdate->setChecked(false);
    ChangeNotify1->SetEnabled(false);
    SetSourceFolder(Folder);
}

void TfSelectFiles::AutoUpdateClick()
{
    // Turning watching on rebuilds the name list, so files already present are not taken as
    // arrivals.
    ChangeNotify1->SetEnabled(AutoUpdate->isChecked());
    if (AutoUpdate->isChecked())
        RebuildNameList();
}

void TfSelectFiles::ChangeNotify1Change()
{
    // During a transfer or one of our own boxes, only a flag is set, and EndBusy replays the
    // change once.
    if (FBusyCount > 0) {
        FPendingChange = true;
        return;
    }
    // An arrival's preview never opens a box over another window's box.
    if (TQtDialogs::BoxOpen()) {
        // The held-change timer looks at the change again later, once the other box may be closed.
        FHeldChange.start();
        return;
    }
    // The selection is saved before the refill and restored when nothing is new. Signals are
    // blocked so the restore does not auto-preview.
    const std::vector<std::string> selected = SelectedCaptions();
    FillSLV4();
    const std::vector<std::string> names = Captions();
    // A negative result means no arrival. Otherwise it is the row index of the new file in the
    // freshly filled list.
    const int arrival = FirstNewArrival(names, FNameList);
    if (arrival < 0) {
        const QSignalBlocker quiet(SLV4);
        SelectCaptions(selected);
        return;
    }
    QTreeWidgetItem* item = SLV4->topLevelItem(arrival);
    {
        // Selecting the arrival quietly keeps SLV4Change from previewing it a second time.
        // NoUpdate moves the current row without touching the selection just made.
        const QSignalBlocker quiet(SLV4);
        SLV4->clearSelection();
        item->setSelected(true);
        SLV4->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    }
    SLV4->scrollToItem(item);
    // The names just listed: a file arriving meanwhile still counts as new next time.
    FNameList = std::set<std::string>(names.begin(), names.end());
    SLV4->viewport()->update();
    // Recording the path stops a later SLV4Change on this same row from previewing it again.
    FLastPreviewed = JoinPath(FSourceFolder, NameCell(*item, 0));
    Preview(NameCell(*item, 0));
}

void TfSelectFiles::SLV4ColumnClick(int Column)
{
    // Clicking the sorted column again reverses the order, and a new column starts ascending. For
    // example, the first click on column 2 sorts ascending and the second sorts descending.
    FAscending = Column == FSortColumn ? !FAscending : true;
    FSortColumn = Column;
    const std::vector<std::string> selected = SelectedCaptions();
    FillSLV4();
    const QSignalBlocker quiet(SLV4);
    SelectCaptions(selected);
}

// --- transfer ------------------------------------------------------------------

std::vector<std::string> TfSelectFiles::SelectionAndSuccessor(std::string& Successor) const
{
    // One flag is kept per row in list order. DeleteSuccessor picks from the flags which row to
    // select once the flagged rows are gone, and a negative result gives an empty Successor.
    std::vector<bool> flags;
    std::vector<std::string> captions;
    for (int i = 0; i < SLV4->topLevelItemCount(); ++i) {
        flags.push_back(SLV4->topLevelItem(i)->isSelected());
        if (flags.back())
            captions.push_back(NameCell(*SLV4->topLevelItem(i), 0));
    }
    const int successor = DeleteSuccessor(flags);
    Successor = successor < 0 ? std::string() : NameCell(*SLV4->topLevelItem(successor), 0);
    return captions;
}

void TfSelectFiles::SetTransferEnabled(bool Enabled)
{
    for (QAction* action : {tbMove, tbCopy, MoveFiles1, CopyFiles1})
        action->setEnabled(Enabled);
}

void TfSelectFiles::TransferClick(TTransferMode Mode)
{
    // Nothing happens without a main list host, while busy, or when the destination folder or the
    // selection is empty.
    TMainListHost* host = MainListHost();
    if (!host || FBusyCount > 0)
        return;
    const std::string destination = host->Folder();
    std::string successor;
    const std::vector<std::string> captions = SelectionAndSuccessor(successor);
    if (destination.empty() || captions.empty())
        return;
    // Holds the last caption that transferred without a problem, so the main list can select it
    // afterwards.
    std::string last;
    {
        // Busy lasts the whole batch, so the folder changes a move itself causes are collected and
        // handled once at the closing brace.
        TBusy busy(*this);
        SetTransferEnabled(false);
        const std::string count = std::to_string(captions.size());
        for (std::size_t i = 0; i < captions.size(); ++i) {
            const std::string& caption = captions[i];
            // Progress such as "File 2 of 5" appears in the picture panel while files transfer.
            StatusBar1->Panels()[spPicture].SetText("File " + std::to_string(i + 1) + " of " + count);
            std::optional<std::string> problem;
            {
                // The wait cursor covers only the transfer, not the problem box that may follow.
                TWaitCursor wait;
                problem = TransferFile(JoinPath(FSourceFolder, caption), JoinPath(destination, caption), Mode,
                                       caption);
            }
            if (problem)
                Tell(*problem);
            else
                last = caption;
            // Files that arrive meanwhile must still count as new afterwards.
            if (!problem && Mode == TTransferMode::Move)
                FNameList.erase(caption);
            // Each processed row is deselected as progress. repaint draws it at once, because the
            // loop does not return to the event loop.
            const QSignalBlocker quiet(SLV4);
            if (QTreeWidgetItem* item = FindNameRow(*SLV4, caption))
                item->setSelected(false);
            SLV4->viewport()->repaint();
        }
        StatusBar1->Panels()[spPicture].SetText("");
        // Both lists are refilled only after the whole batch.
        FillSLV4();
        host->Refill();
        if (!last.empty())
            host->SelectAndShow(last);
        // After a move with AutoPreview on, the row that followed the moved block is selected.
        if (Mode == TTransferMode::Move && AutoPreview->isChecked() && !successor.empty())
            SelectCaptions({successor});
        // Transfers are enabled again before busy ends, so the replayed change runs with the
        // buttons active.
        SetTransferEnabled(true);
    }
}

// --- preview -------------------------------------------------------------------

void TfSelectFiles::ForcePreviewClick()
{
    // Unlike SLV4Change, this previews even when the file was the last one previewed.
    std::string caption;
    if (SingleSelected(caption) == 1)
        Preview(caption);
}

void TfSelectFiles::SLV4Change()
{
    std::string caption;
    // Auto preview runs only for one selected file that differs from the last previewed path. A
    // file that has vanished, or that cannot be checked, is skipped, but it is still recorded as
    // last previewed.
    if (!AutoPreview->isChecked() || SingleSelected(caption) != 1)
        return;
    const std::string path = JoinPath(FSourceFolder, caption);
    if (path == FLastPreviewed)
        return;
    FLastPreviewed = path;
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
        Preview(caption);
}

void TfSelectFiles::LargeViewClick()
{
    std::string caption;
    if (FLargeView && SingleSelected(caption) == 1) {
        // The viewer call counts as busy, so arrivals wait rather than previewing during it.
        TBusy busy(*this);
        FLargeView(JoinPath(FSourceFolder, caption), caption);
    }
}

void TfSelectFiles::ImageInfoClick()
{
    std::string caption;
    if (FImageProperties && SingleSelected(caption) == 1) {
        TBusy busy(*this);
        FImageProperties(JoinPath(FSourceFolder, caption), caption);
    }
}

// --- the small file commands -----------------------------------------------------

void TfSelectFiles::FileAttributesClick()
{
    std::string caption;
    if (SingleSelected(caption) != 1)
        return;
    TBusy busy(*this);
    FileAttributesCommand(FSourceFolder, caption);
}

void TfSelectFiles::RenameFileClick()
{
    std::string caption;
    const int selected = SingleSelected(caption);
    // SingleSelected returns the number of selected rows, so 0 and more than 1 get different
    // messages.
    if (selected != 1) {
        Tell(selected == 0 ? "You must click on a file" : "You must select a single file for this function");
        return;
    }
    TBusy busy(*this);
    // The cell is updated in place instead of refilling the list. Rebuilding the name list keeps
    // the new name from being taken as an arrival.
    if (const auto renamed = RenameFileCommand(FSourceFolder, caption)) {
        for (QTreeWidgetItem* item : SLV4->selectedItems())
            SetNameCell(*item, 0, *renamed);
        RebuildNameList();
    }
}

void TfSelectFiles::DeleteFilesClick()
{
    const std::vector<std::string> selected = SelectedCaptions();
    if (selected.empty())
        return;
    TBusy busy(*this);
    const TSettingsStore settings;
    // Confirmation is asked only when the settings require it. One file is named in the question,
    // and several get a general question.
    if (settings.ReadConfirmDeletions()) {
        const std::string question =
            selected.size() == 1 ? "Delete file " + selected.front() + "?" : "Delete selected files?";
        if (MessageDlg(question, TMsgDlgType::mtConfirmation, mbYesNo) != mrYes)
            return;
    }
    // The picture panel text is saved because the deletion progress overwrites it.
    const std::string shown = StatusBar1->Panels()[spPicture].Text();
    std::vector<bool> flags;
    for (int i = 0; i < SLV4->topLevelItemCount(); ++i)
        flags.push_back(SLV4->topLevelItem(i)->isSelected());
    const TAfterDeletion after = DeleteListedFiles(
        FSourceFolder, Captions(), flags, settings.ReadDeleteMode(),
        [this](const std::string& Path) { StatusBar1->Panels()[spPicture].SetText("Deleting " + Path); });
    // Only files that are really gone leave the name list. Ones whose deletion failed are still
    // known.
    for (const std::string& caption : selected)
        if (!ItemExists(JoinPath(FSourceFolder, caption)))
            FNameList.erase(caption);
    StatusBar1->Panels()[spPicture].SetText(shown);
    FillSLV4();
    // Files that could not be deleted are reselected first. Otherwise the row DeleteListedFiles
    // chose as next is selected.
    if (!after.Kept.empty())
        SelectCaptions(after.Kept);
    else if (!after.Next.empty())
        SelectCaptions({after.Next});
    // Nothing stays in the pane of a file that is gone.
    if (!FPreviewPath.empty() && !ItemExists(FPreviewPath))
        ClearPreview();
    // The main list host is told that the source folder changed after the deletion.
    if (TMainListHost* host = MainListHost())
        host->FolderChanged(FSourceFolder);
}

void TfSelectFiles::AddFolderClick()
{
    TBusy busy(*this);
    if (const auto made = AddFolderCommand(FSourceFolder)) {
        STV4->Refill();
        // Going through STV4Change opens the new folder and also switches auto-update off.
        STV4Change(*made);
    }
}

void TfSelectFiles::DeleteFolderClick()
{
    TBusy busy(*this);
    // The folder is copied first because STV4Change replaces FSourceFolder. After deletion the
    // view moves to the folder that contained it.
    const std::string folder = FSourceFolder;
    if (!DeleteFolderCommand(folder))
        return;
    STV4->Refill();
    STV4Change(FolderOf(folder));
}

void TfSelectFiles::TreeRefreshClick()
{
    STV4->Refill();
    // The tree is reselected without refilling the file list.
    FSettingFolder = true;
    STV4->SetSelection(FSourceFolder);
    FSettingFolder = false;
}

void TfSelectFiles::RefreshClick()
{
    std::string caption;
    // Only a single selection survives the refill. A multiple selection is dropped.
    const bool one = SingleSelected(caption) == 1;
    FillSLV4();
    if (one) {
        const QSignalBlocker quiet(SLV4);
        SelectCaptions({caption});
    }
}

void TfSelectFiles::SelectAllClick()
{
    SLV4->selectAll();
    SLV4->viewport()->update();
}

void TfSelectFiles::SelectNoneClick()
{
    SLV4->clearSelection();
    SLV4->viewport()->update();
}

void TfSelectFiles::SaveDefaultPathClick()
{
    // Saves the current folder so FormShow opens it next time.
    TSettingsStore().WriteSetting("SourceDir", FSourceFolder);
    Tell("Saved default as " + FSourceFolder);
}

void TfSelectFiles::btnHelpClick() { ShowHelp(hcFileMover); }

void TfSelectFiles::closeEvent(QCloseEvent* Event)
{
    // Playback and watching are stopped and auto-update is unchecked, so the window shows again
    // with watching off.
    AVIPlay1->SetActive(false);
    AVIPlay1->hide();
    ChangeNotify1->SetEnabled(false);
    AutoUpdate->setChecked(false);
    Image1->clear();
    Image1->hide();
    QWidget::closeEvent(Event);
}

} // namespace lumeno
