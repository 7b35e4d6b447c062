#include "app/viewer/main_window_links.h"

#include "app/common/main_list_host.h"
#include "app/common/name_cells.h"
#include "app/common/window_holder.h"
#include "app/converter/converter_host.h"
#include "app/converter/frm_convert.h"
#include "app/files/dropped_files.h"
#include "app/files/f_select_files.h"
#include "app/files/file_commands.h"
#include "app/files/frm_inc_rename.h"
#include "app/thumbs/file_prop_form.h"
#include "app/viewer/main_window.h"
#include "app/viewer/main_window_desktop_links.h"
#include "controls/shell/system_tree_view.h"
#include "platform/dialogs.h"
#include "platform/path_text.h"
#include "platform/qt/window_placement.h"

#include <QAction>
#include <QTreeWidget>

#include <filesystem>
#include <memory>

namespace lumeno {

namespace {

class TMainWindowHost : public TMainListHost, public TConverterHost {
public:
    explicit TMainWindowHost(TForm1& Form) : form_(Form) {}

    std::string Folder() const override { return form_.ListedFolder(); }
    std::string Mask() const override { return form_.FileMask(); }
    std::string ListMask() const override
    {
        return form_.Command("ViewAllFiles1")->isChecked() ? "*.*;" : form_.FileMask();
    }
    std::vector<std::string> ListCaptions() const override { return Captions(false); }
    std::vector<std::string> SelectedCaptions() const override { return Captions(true); }
    void Refill() override { RefillMainList(form_); }
    void Update1Click() override { form_.Update1Click(); }
    bool SelectAndShow(const std::string& Caption) override
    {
        const std::string path = form_.ItemPath(Caption);
        std::error_code ec;
        if (!std::filesystem::exists(path, ec))
            return false;
        form_.SelectFileInList(path);
        form_.ShowFile(path);
        return true;
    }
    void FolderChanged(const std::string& Folder) override
    {
        if (form_.OnFilesDeleted)
            form_.OnFilesDeleted(Folder);
    }
    void ShowSheetCreator() override { form_.Command("GlimpsetCreator1")->trigger(); }
    bool ShowImageProperties(const std::string& FileName) override
    {
        lumeno::ShowImageProperties(FileName);
        return true;
    }

private:
    std::vector<std::string> Captions(bool SelectedOnly) const
    {
        std::vector<std::string> captions;
        for (int i = 0; i < form_.SLV1->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = form_.SLV1->topLevelItem(i);
            if (!SelectedOnly || item->isSelected())
                captions.push_back(NameCell(*item, 0));
        }
        return captions;
    }

    TForm1& form_;
};

std::unique_ptr<TMainWindowHost> host;

// The one selected item of the main list, or nullptr.
QTreeWidgetItem* OneSelected(TForm1& Form)
{
    const QList<QTreeWidgetItem*> selected = Form.SLV1->selectedItems();
    return selected.size() == 1 ? selected.front() : nullptr;
}

void Unlink()
{
    SetMainListHost(nullptr);
    TWindowHolder<TfrmConvert>::Of().WhenMade({});
    if (TfrmConvert* converter = MadeWindow<TfrmConvert>())
        converter->SetHost(nullptr);
    host.reset();
}

} // namespace

void LinkMainWindow(TForm1& Form)
{
    host = std::make_unique<TMainWindowHost>(Form);
    SetMainListHost(host.get());
    TWindowHolder<TfrmConvert>::Of().WhenMade([](TfrmConvert& Converter) { Converter.SetHost(host.get()); });
    Form.MoveDroppedFiles = [](const std::vector<std::string>& Paths) {
        if (TMainListHost* list = MainListHost())
            MoveDroppedFiles(Paths, *list);
    };
    QObject::connect(&Form, &QObject::destroyed, [] { Unlink(); });
}

void CreateMainWindow()
{
    CreateForm1();
    LinkMainWindow(*Form1());
    LinkDesktopWindows(*Form1());
}

void RefillMainList(TForm1& Form)
{
    Form.FillFileList(Form.SLV1, Form.ListedFolder(), Form.SB1, Form.FileMask());
    Form.SortFileList(Form.SLV1);
}

void MainRenameFile(TForm1& Form)
{
    QTreeWidgetItem* item = OneSelected(Form);
    if (!item)
        return;
    const std::string name = NameCell(*item, 0);
    if (const auto renamed = RenameFileCommand(Form.ListedFolder(), name)) {
        SetNameCell(*item, 0, *renamed);
        Form.FileRenamed(Form.ItemPath(name), Form.ItemPath(*renamed));
    }
}

void MainFileAttributes(TForm1& Form)
{
    if (QTreeWidgetItem* item = OneSelected(Form))
        FileAttributesCommand(Form.ListedFolder(), NameCell(*item, 0));
}

void MainAddFolder(TForm1& Form)
{
    if (Form.ListedFolder().empty())
        return;
    if (const auto made = AddFolderCommand(Form.ListedFolder())) {
        Form.STV1->Refill();
        Form.STV1->SetSelection(*made);
    }
}

void MainDeleteFolder(TForm1& Form)
{
    const std::string folder = Form.ListedFolder();
    if (folder.empty() || !DeleteFolderCommand(folder))
        return;
    Form.STV1->Refill();
    Form.STV1->SetSelection(FolderOf(folder));
}

void MainIncrementalRename()
{
    frmIncRename()->OpenFromMainWindow(Form1());
}

void MainMoveFiles()
{
    ShowBeside(*fSelectFiles(), Form1());
}

void MainConvert(TForm1& Form)
{
    QTreeWidgetItem* item = OneSelected(Form);
    if (!item) {
        ShowMessage("Click on an image filename first");
        return;
    }
    const std::string path = Form.ItemPath(item);
    frmConvert()->SetSourceFileName(path);
    if (frmConvert()->isVisible())
        frmConvert()->LoadSourceFile(path);
    else
        frmConvert()->show();
}

} // namespace lumeno
