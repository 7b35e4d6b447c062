// The album's entry list: adding, moving, turning, captions and the
// commands that hand an entry to other windows.

#include "app/album/album_host.h"
#include "app/album/f_album.h"
#include "app/album/frm_edit.h"
#include "app/common/file_list.h"
#include "app/common/file_types.h"
#include "app/common/list_drag.h"
#include "app/common/name_cells.h"
#include "platform/dialogs.h"
#include "platform/path_text.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>

namespace lumeno {

namespace {

// The rotation in quarter turns (0 to 3) sits on column 0 under this role. SetRow writes it and
// EntryAt reads it back.
constexpr int RotationRole = Qt::UserRole;


} // namespace

std::vector<TAlbumEntry> TfAlbum::Entries() const
{
    std::vector<TAlbumEntry> entries;
    for (int i = 0; i < LVAlbum->topLevelItemCount(); ++i)
        entries.push_back(EntryAt(i));
    return entries;
}

TAlbumEntry TfAlbum::EntryAt(int index) const
{
    const QTreeWidgetItem* item = LVAlbum->topLevelItem(index);
    // index must name an existing row. The caption comes back in the storable form that SetRow
    // displayed.
    return {NameCell(*item, 0), item->text(1).toStdString(), item->data(0, RotationRole).toInt()};
}

void TfAlbum::SetRow(QTreeWidgetItem* item, const TAlbumEntry& entry)
{
    SetNameCell(*item, 0, entry.Path);
    // The caption is shown in its storable form, so what EntryAt reads back is what a file can
    // hold.
    item->setText(1, QString::fromStdString(StorableCaption(entry.Caption)));
    item->setData(0, RotationRole, entry.Rotation);
    item->setIcon(0, AlbumRotationIcon(entry.Rotation));
}

bool TfAlbum::AddEntry(const TAlbumEntry& entry)
{
    // Only the path is checked, because SetRow already turns the caption into its storable form.
    if (!StorablePath(entry.Path)) {
        MessageDlg("Cannot add " + entry.Path +
                       ": its name holds a tab or line break, which an album cannot store",
                   TMsgDlgType::mtError, mbOK);
        return false;
    }
    // Giving the view as the parent appends the item as the last top-level row.
    SetRow(new QTreeWidgetItem(LVAlbum), entry);
    UpdateCount();
    return true;
}

void TfAlbum::SetEntries(const std::vector<TAlbumEntry>& entries)
{
    // Replaces every row, and unlike AddEntry it does not check paths.
    LVAlbum->clear();
    for (const TAlbumEntry& e : entries)
        SetRow(new QTreeWidgetItem(LVAlbum), e);
    UpdateCount();
}

void TfAlbum::UpdateCount()
{
    SB1Panel1->setText(QString::number(LVAlbum->topLevelItemCount()));
    // The row count changes which commands apply, so their enable state is refreshed too.
    UpdateCommands();
}

int TfAlbum::SelectedIndex() const
{
    const QList<QTreeWidgetItem*> items = LVAlbum->selectedItems();
    // The list allows a single selection, so the first selected item is the selected row. With no
    // selection the result is -1.
    return items.isEmpty() ? -1 : LVAlbum->indexOfTopLevelItem(items.first());
}

void TfAlbum::SelectIndex(int index)
{
    LVAlbum->clearSelection();
    // For an index out of range, topLevelItem gives null and the list is left with no selection.
    if (QTreeWidgetItem* item = LVAlbum->topLevelItem(index)) {
        item->setSelected(true);
        LVAlbum->setCurrentItem(item);
    }
}

void TfAlbum::AddDroppedFiles(const TListDrag& drag)
{
    for (const std::string& path : drag.Paths())
        if (IsPictureFile(path))
            AddEntry({path, "", 0});
}

void TfAlbum::ImportAllFilesClick()
{
    // When the host has a file list, every path in it except AVI files is added. Without one, the
    // user picks a folder instead.
    if (!AlbumHost().HasFileList()) {
        PickImportFolder();
        return;
    }
    for (const std::string& path : AlbumHost().FileListPaths())
        if (FileTypeOf(path) != TFileType::ftAVI)
            AddEntry({path, "", 0});
}

// Without the main window's list the album imports a folder of its own
// choosing, listed as the main window would list it.
void TfAlbum::PickImportFolder()
{
    auto* dialog = new QFileDialog(this, "Import Directory");
    dialog->setObjectName("ImportFolderDialog");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    // The dialog is opened modelessly and deletes itself on close. The import runs only when a
    // folder is accepted.
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& folder) {
        const std::string base = folder.toStdString();
        const std::vector<TFileRow> rows = ListFolderFiles(base, BuildFileMask(TSettingsStore().ReadFileTypes()));
        for (const int i : SortOrder(rows, 0, true))
            if (FileTypeOf(rows[i].Name) != TFileType::ftAVI)
                AddEntry({JoinPath(base, rows[i].Name), "", 0});
    });
    dialog->open();
}

void TfAlbum::ClearAllClick()
{
    LVAlbum->clear();
    UpdateCount();
}

void TfAlbum::DeleteSelectionClick()
{
    const int index = SelectedIndex();
    if (index < 0)
        return;
    // takeTopLevelItem gives the item back to the caller, so it is deleted here.
    delete LVAlbum->takeTopLevelItem(index);
    UpdateCount();
}

void TfAlbum::MoveSelected(int delta)
{
    const int index = SelectedIndex();
    const int target = index + delta;
    // A move past either end does nothing. With 3 rows, row 0 moved by -1 has target -1, and row 2
    // moved by +1 has target 3.
    if (index < 0 || target < 0 || target >= LVAlbum->topLevelItemCount())
        return;
    QTreeWidgetItem* item = LVAlbum->takeTopLevelItem(index);
    LVAlbum->insertTopLevelItem(target, item);
    // Taking the item out clears its selection, so the moved row is selected again.
    SelectIndex(target);
}

void TfAlbum::MoveUpClick()
{
    MoveSelected(-1);
}

void TfAlbum::MoveDownClick()
{
    MoveSelected(1);
}

void TfAlbum::RotateSelected(int steps)
{
    const int index = SelectedIndex();
    if (index < 0)
        return;
    TAlbumEntry entry = EntryAt(index);
    // Counter-clockwise is 3 steps, a quarter turn back modulo 4. From 0 it gives 3, and 3 plus 1
    // wraps to 0.
    entry.Rotation = (entry.Rotation + steps) % 4;
    // SetRow also redraws the arrow icon for the new rotation.
    SetRow(LVAlbum->topLevelItem(index), entry);
}

void TfAlbum::RotateClockwiseClick()
{
    RotateSelected(1);
}

void TfAlbum::RotateCounterClockwiseClick()
{
    RotateSelected(3);
}

void TfAlbum::EditCaptionClick()
{
    const int index = SelectedIndex();
    if (index < 0)
        return;
    QTreeWidgetItem* item = LVAlbum->topLevelItem(index);
    QRect cell = LVAlbum->visualItemRect(item);
    // The row's rectangle is narrowed to the caption column, then mapped from viewport to screen
    // coordinates for the editor.
    cell.setLeft(LVAlbum->header()->sectionViewportPosition(1));
    cell.setWidth(LVAlbum->columnWidth(1));
    const QRect screen(LVAlbum->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    // A persistent index follows the row if it moves. If the row is deleted before the edit is
    // accepted, the index goes invalid and the text is dropped.
    QPersistentModelIndex row = LVAlbum->indexFromItem(item);
    // The previous edit's handler is removed first. Otherwise one accept would also write its text
    // into earlier rows.
    disconnect(frmEdit, &TfrmEdit::Accepted, nullptr, nullptr);
    connect(frmEdit, &TfrmEdit::Accepted, this, [this, row](const QString& text) {
        if (!row.isValid())
            return;
        TAlbumEntry entry = EntryAt(row.row());
        entry.Caption = text.toStdString();
        SetRow(LVAlbum->topLevelItem(row.row()), entry);
    });
    frmEdit->Execute(screen, item->text(1));
}

bool TfAlbum::RequireSelection()
{
    if (SelectedIndex() >= 0)
        return true;
    ShowMessage("You must click on a filename first");
    return false;
}

void TfAlbum::ViewImageClick()
{
    if (RequireSelection()) {
        const TAlbumEntry entry = EntryAt(SelectedIndex());
        // The viewer receives the entry's rotation, so it shows the picture turned as it will be
        // printed.
        AlbumHost().ViewImage(entry.Path, entry.Rotation);
    }
}

void TfAlbum::ImagePropertiesClick()
{
    if (RequireSelection())
        AlbumHost().ShowProperties(EntryAt(SelectedIndex()).Path);
}

} // namespace lumeno
