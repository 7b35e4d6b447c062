#include "app/viewer/main_window_links.h"

#include "app/common/window_holder.h"
#include "app/converter/converter_host.h"
#include "app/converter/frm_convert.h"
#include "app/files/dropped_files.h"
#include "app/files/f_select_files.h"
#include "app/files/file_commands.h"
#include "app/files/files_host.h"
#include "app/files/frm_inc_rename.h"
#include "app/thumbs/file_prop_form.h"
#include "app/viewer/file_list_model.h"
#include "app/viewer/file_list_view.h"
#include "app/viewer/main_window.h"
#include "app/viewer/main_window_desktop_links.h"
#include "controls/shell/system_tree_view.h"
#include "platform/dialogs.h"
#include "platform/qt/window_placement.h"

#include <filesystem>
#include <memory>

namespace lumeno {

namespace {

class TMainWindowHost : public TFilesHost, public TConverterHost {
public:
    explicit TMainWindowHost(TForm1& Form) : form_(Form) {}

    std::string TreeFolder() override { return form_.ListedFolder(); }
    std::vector<std::string> ListCaptions() override { return Captions(false); }
    std::vector<std::string> SelectedCaptions() override { return Captions(true); }
    void RefillList() override { form_.FillFileList(form_.SLV1, form_.ListedFolder(), form_.SB1, form_.FileMask()); }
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
    std::string MainMask() override { return form_.FileMask(); }
    void FolderChanged(const std::string& Folder) override
    {
        if (form_.OnFilesDeleted)
            form_.OnFilesDeleted(Folder);
    }
    bool ShowImageProperties(const std::string& FileName) override
    {
        lumeno::ShowImageProperties(FileName);
        return true;
    }

private:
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

std::unique_ptr<TMainWindowHost> host;

// The one selected row of the main list, or -1.
int OneSelected(const TForm1& Form)
{
    const std::vector<int> selected = Form.SLV1->SelectedRows();
    return selected.size() == 1 ? selected.front() : -1;
}

void Unlink()
{
    SetFilesHost(nullptr);
    TWindowHolder<TfrmConvert>::Of().WhenMade({});
    if (TfrmConvert* converter = MadeWindow<TfrmConvert>())
        converter->SetHost(nullptr);
    host.reset();
}

} // namespace

void LinkMainWindow(TForm1& Form)
{
    host = std::make_unique<TMainWindowHost>(Form);
    SetFilesHost(host.get());
    TWindowHolder<TfrmConvert>::Of().WhenMade([](TfrmConvert& Converter) { Converter.SetHost(host.get()); });
    Form.MoveDroppedFiles = [](const std::vector<std::string>& Paths) {
        if (TFilesHost* files = FilesHost())
            MoveDroppedFiles(Paths, *files);
    };
    QObject::connect(&Form, &QObject::destroyed, [] { Unlink(); });
}

void CreateMainWindow()
{
    CreateForm1();
    LinkMainWindow(*Form1());
    LinkDesktopWindows(*Form1());
}

} // namespace lumeno

namespace lumeno {

void MainRenameFile(TForm1& Form)
{
    const int row = OneSelected(Form);
    if (row < 0)
        return;
    const std::string folder = Form.ListedFolder();
    const std::string name = Form.SLV1->Model().Row(row).Name;
    if (const auto renamed = RenameFileCommand(folder, name)) {
        // The rows may have been read again while the user typed.
        const int now = Form.SLV1->Model().Find(name);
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
    const std::string path = Form.SelectedPath();
    if (path.empty()) {
        ShowMessage("Click on an image filename first");
        return;
    }
    frmConvert()->SetSourceFileName(path);
    if (frmConvert()->isVisible())
        frmConvert()->LoadSourceFile(path);
    else
        frmConvert()->show();
}

} // namespace lumeno
