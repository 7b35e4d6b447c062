/*
 * Wires the main window to the desktop-facing windows and carries out its output commands.
 * LinkDesktopWindows puts callbacks on the window holders of preferences, search and the file
 * mover, so windows made later still reach the form, and clears them when the form is destroyed.
 * The Main... routines each read the form's selection or listed folder and hand it to a helper:
 * wallpaper, clipboard, external editor, printing, and the thumbnail, EXIF and properties windows.
 * Image printing reuses one job object per form. The printer's commands stay disabled from a
 * successful start until the job's end callback enables them again.
 */
#include "app/viewer/main_window_desktop_links.h"

#include "app/common/settings_store.h"
#include "app/common/window_holder.h"
#include "app/desktop/clipboard_copy.h"
#include "app/desktop/dde_handler.h"
#include "app/desktop/external_editor.h"
#include "app/desktop/image_print_job.h"
#include "app/desktop/prefs_form.h"
#include "app/desktop/print_jobs.h"
#include "app/desktop/search_form.h"
#include "app/desktop/wallpaper_setter.h"
#include "app/files/f_select_files.h"
#include "app/thumbs/exif_form.h"
#include "app/thumbs/file_prop_form.h"
#include "app/thumbs/glimpset_form.h"
#include "app/thumbs/thumbnails_form.h"
#include "app/viewer/file_list_view.h"
#include "app/viewer/main_window.h"
#include "app/viewer/main_window_album_host.h"
#include "app/viewer/main_window_links.h"
#include "app/viewer/picture_box.h"
#include "controls/media/preview_printer.h"
#include "controls/media/print_list.h"
#include "controls/shell/dfs_status_bar.h"
#include "controls/shell/dfs_status_panels.h"
#include "controls/shell/system_tree_view.h"
#include "platform/dialogs.h"
#include "platform/path_text.h"
#include "platform/qt/asking_window.h"
#include "platform/qt/wait_cursor.h"
#include "platform/qt/window_placement.h"

#include <QCoreApplication>
#include <QTimer>

namespace lumeno {

namespace {

// Collects the full path of each selected row, in the order SelectedRows gives them; the result is
// empty when nothing is selected.
std::vector<std::string> SelectedPaths(TForm1& Form)
{
    std::vector<std::string> paths;
    for (const int row : Form.SLV1->SelectedRows())
        paths.push_back(Form.RowPath(row));
    return paths;
}

// One per window, freed with it.
TImagePrintJob& ImagePrintJob(TForm1& Form)
{
    // findChild finds the job made by an earlier call, so only the first print creates one.
    if (auto* job = Form.findChild<TImagePrintJob*>())
        return *job;
    return *new TImagePrintJob(Form);
}

// The printer's document is open while pictures are recorded on it.
void EnablePrinterCommands(TForm1& Form, bool Enabled)
{
    // The same names are disabled when an image print starts and enabled again by
    // PrintedImagesEnded, so both sides must use this one list.
    for (const char* name :
         {"PageSetup1", "PrintFolderListing1", "PrintFolderListing2", "PrintImage1", "PrintImage2"})
        Form.EnableCommand(name, Enabled);
}

// Ends an image print: the commands come back, and the preview opens only for a completed job that
// produced pages. The deferred call uses the form as its context object, so Qt drops it if the
// form is destroyed before it runs.
void PrintedImagesEnded(TForm1& Form, bool Completed)
{
    // Enabled first, whether the job completed or was stopped, so the early return below cannot
    // leave the commands disabled.
    EnablePrinterCommands(Form, true);
    // Unreadable pictures were told one by one; an empty preview would add nothing.
    if (!Completed || Form.PP1->PageCount() == 0)
        return;
    // Shown once the job's hand-over has unwound.
    QTimer::singleShot(0, &Form, [&Form] {
        const TAskingWindow asking(&Form);
        Form.PP1->Preview();
    });
}

} // namespace

void LinkDesktopWindows(TForm1& Form)
{
    InstallMainWindowAlbumHost();
    InstallDdeMacroHandler([&Form](const std::vector<std::string>& Commands) {
        Form.LumenoDdeServerExecuteMacro(Commands);
    });
    // Only a thumbnail window that already exists is told; none is created just to refresh it.
    Form.OnFilesDeleted = [](const std::string& Folder) {
        if (TfrmThumbnails* thumbs = MadeWindow<TfrmThumbnails>())
            thumbs->FolderChanged(Folder);
    };
    TWindowHolder<TfPrefs>::Of().WhenMade([&Form](TfPrefs& Prefs) {
        // Applying preferences stores the deletion choices and rebuilds the mask from the saved
        // file types. The list is refilled afterwards so it follows the new mask.
        Prefs.OnApplied = [&Form](int DeleteMode, bool Confirm) {
            Form.SetDeletionChoices(DeleteMode, Confirm);
            Form.BuildFileMask();
            RefillMainList(Form);
        };
    });
    TWindowHolder<TfSearch>::Of().WhenMade([&Form](TfSearch& Search) {
        Search.OnOpenFile = [&Form](const std::string& Path) {
            // Order matters: the tree moves to the file's folder and the list is refilled before
            // the file is selected in it and shown.
            TWaitCursor wait;
            Form.STV1->SetDirectory(FolderOf(Path));
            RefillMainList(Form);
            Form.SelectFileInList(Path);
            Form.ShowFile(Path);
        };
    });
    TWindowHolder<TfSelectFiles>::Of().WhenMade([](TfSelectFiles& Mover) {
        Mover.SetLargeViewAction(
            [](const std::string& Path, const std::string&) { ShowGlimpset(Path, fSelectFiles(), true); });
        Mover.SetImagePropertiesAction([](const std::string& Path, const std::string&) { ShowImageProperties(Path); });
    });
    // Each holder gets an empty callback, so windows made after the form is gone are not handed
    // lambdas that refer to it.
    QObject::connect(&Form, &QObject::destroyed, [] {
        TWindowHolder<TfPrefs>::Of().WhenMade({});
        TWindowHolder<TfSearch>::Of().WhenMade({});
        TWindowHolder<TfSelectFiles>::Of().WhenMade({});
    });
}

void MainSetWallpaper(TForm1& Form, TWallpaperCommand Command)
{
    const std::string path = Form.SelectedPath();
    // Remove needs no file; every other command returns at once when nothing is selected.
    if (Command != TWallpaperCommand::Remove && path.empty())
        return;
    // One setter for the program's life; its worker ends before the
    // application does.
    static TWallpaperSetter* const setter = [] {
        auto* made = new TWallpaperSetter;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [made] { delete made; });
        return made;
    }();
    const TWallpaperValues values = WallpaperValues(Command, path);
    // The desktop backend is picked on each call from XDG_CURRENT_DESKTOP. The outcome callback
    // refills the main list only when the setter reports it created a file, so that file shows up
    // in the list.
    setter->Start(values.File, values.Tile, values.Style,
                  DesktopWallpaperBackend(qEnvironmentVariable("XDG_CURRENT_DESKTOP").toStdString(), RunCommand),
                  [&Form](const TWallpaperOutcome& Outcome) {
                      if (Outcome.Created)
                          RefillMainList(Form);
                  });
}

void MainCopyToClipboard(TForm1& Form)
{
    TLoadFile& loader = Form.Loader();
    // The copy is handed to the loader to run with the whole picture. It passes the loader's kind
    // with the shown, GIF and PG images and leaves the choice among them to CopyShownPicture.
    loader.UseWholePicture([&Form, &loader] {
        const QImage picture = Form.Image1->Picture();
        CopyShownPicture(loader.Kind(), Form.GIFImage1, &picture, Form.PGImage1);
    });
}

void MainEditWithExternalEditor(TForm1& Form)
{
    const std::string path = Form.SelectedPath();
    if (path.empty())
        return;
    // Settings are read through a new store. The last argument opens the preferences window when
    // the editor helper calls it.
    EditWithExternalEditor(path, TSettingsStore(), StartDetached, [] { MainSetPreferences(); });
}

void MainPrintFolderListing(TForm1& Form)
{
    {
        // The inner block ends the wait cursor before the preview opens.
        TWaitCursor wait;
        PrintFolderListing(*Form.PP1, Form.ListedFolder(), PrintListFromView(*Form.SLV1));
    }
    Form.PP1->Preview();
}

void MainPrintImage(TForm1& Form)
{
    // Commands are disabled only when Start reports that the job began. The job is given the
    // status bar's gauge panel and the end callback.
    if (ImagePrintJob(Form).Start(*Form.PP1, SelectedPaths(Form), Form.SB1->Panels()[TForm1::spGauge],
                                  [&Form](bool Completed) { PrintedImagesEnded(Form, Completed); }))
        EnablePrinterCommands(Form, false);
}

void MainSetPreferences()
{
    // Opened over whichever window is currently asking, which need not be the main window.
    OpenOver(fPrefs(), TAskingWindow::Current());
}

void MainSearchFiles()
{
    ShowBeside(*fSearch(), Form1());
}

void MainThumbnailExplorer(TForm1& Form)
{
    TWaitCursor wait;
    PlaceBesideOnce(*frmThumbnails(), Form);
    frmThumbnails()->ShowFolder(Form.ListedFolder());
}

void MainExifData(TForm1& Form)
{
    const std::string path = Form.SelectedPath();
    if (path.empty())
        return;
    // The window is shown before its data are loaded for the path.
    ShowBeside(*frmEXIF(), &Form);
    frmEXIF()->ShowExifData(path);
}

void MainImageProperties(TForm1& Form)
{
    const std::string path = Form.SelectedPath();
    if (!path.empty())
        ShowImageProperties(path);
}

} // namespace lumeno
