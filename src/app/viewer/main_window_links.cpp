/*
 * Gives the list and converter windows access to the main window through one host object, and
 * holds the file commands that act on its selection. LinkMainWindow creates the host and registers
 * it for the main list. It hands the host to the converter now or when the converter is made, and
 * routes dropped files through it. Destroying the form undoes all of this in Unlink. The Main...
 * commands read the selected row or listed folder, and after a command succeeds they update the
 * list or tree to match.
 */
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
#include "app/viewer/file_list_model.h"
#include "app/viewer/file_list_view.h"
#include "app/viewer/main_window.h"
#include "app/viewer/main_window_desktop_links.h"
#include "controls/shell/system_tree_view.h"
#include "platform/dialogs.h"
#include "platform/path_text.h"
#include "platform/qt/window_placement.h"

#include <QAction>

#include <filesystem>
#include <memory>

namespace lumeno {

namespace {

// Each method answers from the form's current state, so folder, masks and captions are read fresh
// on every call.
class TMainWindowHost : public TMainListHost, public TConverterHost {
public:
    explicit TMainWindowHost(TForm1& Form) : form_(Form) {}

    std::string Folder() const override { return form_.ListedFolder(); }
    std::string Mask() const override { return form_.FileMask(); }
    std::string ListMask() const override
    {
        // Matches FillFileList: with View All checked every file is listed, otherwise the built
        // mask is used.
        return form_.Command("ViewAllFiles1")->isChecked() ? "*.*;" : form_.FileMask();
    }
    std::vector<std::string> ListCaptions() const override { return Captions(false); }
    std::vector<std::string> SelectedCaptions() const override { return Captions(true); }
    void Refill() override { RefillMainList(form_); }
    void Update1Click() override { form_.Update1Click(); }
    // Returns false without selecting when the caption's file no longer exists; an error from the
    // existence check counts as absent.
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
    // Forwards to the form's deletion hook, so whoever watches deletions also hears of folder
    // changes made through the host.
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
    // Selected captions follow SelectedRows' order, and the full list follows row order.
    std::vector<std::string> Captions(bool SelectedOnly) const
    {
        const TFileListModel& rows = form_.SLV1->Model();
        std::vector<std::string> captions;
        if (SelectedOnly) {
            for (const int row : form_.SLV1->SelectedRows())
                captions.push_back(rows.Row(row).Name);
            return captions;
        }
        captions.reserve(std::size_t(rows.Count()));
        for (int row = 0; row < rows.Count(); ++row)
            captions.push_back(rows.Row(row).Name);
        return captions;
    }

    TForm1& form_;
};

// Its pointer is given to SetMainListHost and to the converter, so Unlink drops both links before
// freeing it.
std::unique_ptr<TMainWindowHost> host;

// The one selected row of the main list, or -1.
int OneSelected(const TForm1& Form)
{
    const std::vector<int> selected = Form.SLV1->SelectedRows();
    // Several selected rows count as none, so single-file commands do nothing then.
    return selected.size() == 1 ? selected.front() : -1;
}

void Unlink()
{
    // Links are cleared before the host is freed. The converter holder's callback is emptied so a
    // converter made later is not given a freed pointer.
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
    // The host is looked up on each drop, so drops after Unlink do nothing.
    Form.MoveDroppedFiles = [](const std::vector<std::string>& Paths) {
        if (TMainListHost* list = MainListHost())
            MoveDroppedFiles(Paths, *list);
    };
    QObject::connect(&Form, &QObject::destroyed, [] { Unlink(); });
}

void CreateMainWindow()
{
    // The form must exist before either link, since both take it by reference and attach to its
    // destroyed signal.
    CreateForm1();
    LinkMainWindow(*Form1());
    LinkDesktopWindows(*Form1());
}

void RefillMainList(TForm1& Form)
{
    Form.FillFileList(Form.SLV1, Form.ListedFolder(), Form.SB1, Form.FileMask());
}

void MainRenameFile(TForm1& Form)
{
    const int row = OneSelected(Form);
    if (row < 0)
        return;
    const std::string folder = Form.ListedFolder();
    const std::string name = Form.SLV1->Model().Row(row).Name;
    // RenameFileCommand yields the new name only when a rename happened.
    if (const auto renamed = RenameFileCommand(folder, name)) {
        // The rows may have been read again while the user typed.
        const int now = Form.SLV1->Model().Find(name);
        // The row is renamed only if the old name is still listed and the same folder is still
        // shown. The viewer is told in any case, with paths built from the folder taken before.
        if (now >= 0 && Form.ListedFolder() == folder)
            Form.SLV1->Model().Rename(now, *renamed);
        Form.FileRenamed(TForm1::IncludeBackslash(folder) + name, TForm1::IncludeBackslash(folder) + *renamed);
    }
}

void MainFileAttributes(TForm1& Form)
{
    if (const int row = OneSelected(Form); row >= 0)
        FileAttributesCommand(Form.ListedFolder(), Form.SLV1->Model().Row(row).Name);
}

void MainAddFolder(TForm1& Form)
{
    if (Form.ListedFolder().empty())
        return;
    // The tree is refilled before selecting the new folder so that it has a node for it.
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
    // The parent folder is selected, e.g. deleting /pics/old selects /pics.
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
    const std::string path = Form.SelectedPath();
    if (path.empty()) {
        ShowMessage("Click on an image filename first");
        return;
    }
    frmConvert()->SetSourceFileName(path);
    // A visible converter loads the new source at once; a hidden one only receives the name and is
    // shown.
    if (frmConvert()->isVisible())
        frmConvert()->LoadSourceFile(path);
    else
        frmConvert()->show();
}

} // namespace lumeno
