/*
 * Builds the main window's whole command list as one table. Each row gives a name, a place (a menu
 * path such as "&File/Edit File", Popup1, Popup2 or Toolbar), a caption, an optional key and a
 * routine, and some rows add a flag and a predicate. Rows named "-" carry only a place. The shared
 * lambdas capture F by reference, so the returned routines must not be run after the window is
 * gone. Many commands appear in several places with the same routine, for example the move,
 * convert and search commands in a menu, in Tools and on the toolbar.
 */
#include "app/viewer/command_table.h"

#include "app/album/f_album.h"
#include "app/common/help.h"
#include "app/editor/frm_acquire.h"
#include "app/sheet/frm_thumb_edit.h"
#include "app/viewer/about_form.h"
#include "app/viewer/file_list_view.h"
#include "app/viewer/main_window.h"
#include "app/viewer/main_window_desktop_links.h"
#include "app/viewer/main_window_links.h"
#include "controls/media/preview_printer.h"
#include "platform/qt/asking_window.h"


namespace lumeno {

namespace {

// Showing, raising and activating brings an already open tool window to the front as well as
// opening a closed one.
void ShowTool(QWidget* Window)
{
    Window->show();
    Window->raise();
    Window->activateWindow();
}

} // namespace

std::vector<TCommand> CommandTable(TForm1& F)
{
    // The popup's commands on the selected files.
    const auto one = [&F] { return F.SLV1->SelectedRows().size() == 1; };
    // Unlike one, any allows a multiple selection, which is used only for deleting files.
    const auto any = [&F] { return !F.SLV1->SelectedRows().empty(); };
    // Editing in Lumeno serves the F8 item under File, the Edit menu and the file list popup
    // alike.
    const auto edit = [&F] { F.InLumeno1Click(); };
    const auto externalEdit = [&F] { MainEditWithExternalEditor(F); };
    const auto rename = [&F] { MainRenameFile(F); };
    const auto attributes = [&F] { MainFileAttributes(F); };
    const auto convert = [&F] { MainConvert(F); };
    const auto printList = [&F] { MainPrintFolderListing(F); };
    const auto printImage = [&F] { MainPrintImage(F); };
    const auto deleteFiles = [&F] { F.DeleteFile1Click(); };
    const auto setColor = [&F] { F.SetColor1Click(); };
    // Serves both Contents and the hidden "Search For Help On" item.
    const auto contents = [&F] { F.ShowHelpContext(hcContents); };
    // These tool commands need no capture, because their windows come from accessors rather than
    // from F.
    const auto editor = [] { ShowTool(frmAcquire()); };
    const auto album = [] { ShowTool(fAlbum()); };
    const auto explorer = [&F] { MainThumbnailExplorer(F); };
    const auto creator = [] { ShowTool(frmThumbEdit()); };
    // Turns a wallpaper command into a routine that keeps Command by value. For example,
    // wallpaper(TWallpaperCommand::Tiled) gives a routine that calls MainSetWallpaper(F, Tiled).
    const auto wallpaper = [&F](TWallpaperCommand Command) { return [&F, Command] { MainSetWallpaper(F, Command); }; };
    // Only two rows (Copy1, SearchForHelpOn1) carry cfHidden, and the checkable rows are
    // ViewAllFiles1, LumenoBtn and AutoZoom. The popup rows that need a single file take the one
    // predicate, while RemoveWallpaper1 takes none. The popup captions show keys in their text,
    // but among the popup rows only RefreshList1 carries a key itself.
    return {
        // File
        {"Movefilestoselecteddirectory1", "&File", "Move files...", {}, MainMoveFiles},
        {"InLumeno1", "&File/Edit File", "In Lumeno", Qt::Key_F8, edit},
        {"InExternalEditor1", "&File/Edit File", "In External Editor", {}, externalEdit},
        {"RenameFile1", "&File", "Rename File...", Qt::Key_F2, rename},
        {"DeleteFile1", "&File", "Delete File", Qt::Key_Delete, deleteFiles},
        {"FileAttributes1", "&File", "File Attributes...", {}, attributes},
        {"SearchFiles1", "&File", "Search Files...", Qt::Key_F3, MainSearchFiles},
        {"-", "&File", ""},
        {"PageSetup1", "&File", "Page Setup...", {}, [&F] { F.PP1->PageSetup(); }},
        {"PrintFolderListing1", "&File", "Print Folder Listing", {}, printList},
        {"PrintImage1", "&File", "Print Image", {}, printImage},
        {"-", "&File", ""},
        {"SetPreferences1", "&File", "Set Preferences...", {}, MainSetPreferences},
        {"SetColor1", "&File", "Set Color...", {}, setColor},
        {"-", "&File", ""},
        {"Quit1", "&File", "Quit", {}, [&F] { F.close(); }},
        // Edit
        {"Copy1", "&Edit", "Copy to clipboard", {}, [&F] { MainCopyToClipboard(F); }, cfHidden},
        {"OpenLumenoEditor1", "&Edit", "Open Lumeno Editor", {}, edit},
        {"OpenExternalEditor1", "&Edit", "Open External Editor", {}, externalEdit},
        // Bookmarks: the bookmarks themselves follow the fixed items
        {"AddBookmark1", "&Bookmarks", "Add Bookmark", {}, [&F] { F.AddBookmark1Click(); }},
        {"EditBookmarks1", "&Bookmarks", "Edit Bookmarks...", {}, [&F] { F.EditBookmarks1Click(); }},
        {"-", "&Bookmarks", ""},
        // Tools
        {"Trekvane1", "&Tools", "Trekvane", {}, MainMoveFiles},
        {"Retouvo1", "&Tools", "Retouvo", {}, editor},
        {"Folvios1", "&Tools", "Folvios", {}, album},
        {"Morphel1", "&Tools", "Morphel", {}, convert},
        {"Questra1", "&Tools", "Questra", {}, MainSearchFiles},
        {"Glimpset1", "&Tools", "Thumbnail Explorer", {}, explorer},
        {"GlimpsetCreator1", "&Tools", "Glimpset Creator", {}, creator},
        // Help
        {"Contents1", "&Help", "Contents", Qt::Key_F1, contents},
        {"SearchForHelpOn1", "&Help", "Search For Help On...", {}, contents, cfHidden},
        {"FeatureOverview1", "&Help", "Feature Overview...", {}, [&F] { F.ShowHelpContext(hcFeatureOverview); }},
        {"HowToUseHelp1", "&Help", "How To Use Help...", {}, [&F] { F.ShowHelpContext(hcHelpOnHelp); }},
        {"-", "&Help", ""},
        {"AboutLumeno1", "&Help", "About Lumeno", {}, [&F] { ExecOver(fAbout(), &F); }},
        // The file list's popup menu
        {"EditFileinLumeno1", "Popup1", "Edit with Lumeno...", {}, edit, cfNone, one},
        {"EditwithExternalEditor1", "Popup1", "Edit with External Editor...", {}, externalEdit, cfNone, one},
        {"Convert1", "Popup1", "Convert with Morphel...", {}, convert, cfNone, one},
        {"RenameFile2", "Popup1", "Rename File (F2)", {}, rename, cfNone, one},
        {"DeleteFiles1", "Popup1", "Delete Files (Del)", {}, deleteFiles, cfNone, any},
        {"FileAttributes2", "Popup1", "File Attributes...", {}, attributes, cfNone, one},
        {"-", "Popup1", ""},
        {"ZoomIn1", "Popup1", "Zoom In (+)", {}, [&F] { F.FitImageToPanel(); }},
        {"ZoomOut1", "Popup1", "Zoom Out (-)", {}, [&F] { F.ZoomOut1Click(); }},
        {"-", "Popup1", ""},
        {"ViewAllFiles1", "Popup1", "View All Files", {}, [&F] { F.ViewAllFiles1Click(); }, cfCheckable},
        {"RefreshList1", "Popup1", "Refresh List (F5)", Qt::Key_F5, [&F] { F.Update1Click(); }},
        {"IncrementalRename1", "Popup1", "Incremental Rename...", {}, MainIncrementalRename},
        {"-", "Popup1", ""},
        {"EXIFData1", "Popup1", "EXIF Data...", {}, [&F] { MainExifData(F); }, cfNone, one},
        {"ImageProperties1", "Popup1", "Image Properties...", {}, [&F] { MainImageProperties(F); }, cfNone, one},
        {"PrintFolderListing2", "Popup1", "Print Folder Listing", {}, printList},
        {"PrintImage2", "Popup1", "Print Image", {}, printImage},
        {"Centered1", "Popup1/Set As Wallpaper", "Centered", {}, wallpaper(TWallpaperCommand::Centered), cfNone, one},
        {"Tiled1", "Popup1/Set As Wallpaper", "Tiled", {}, wallpaper(TWallpaperCommand::Tiled), cfNone, one},
        {"Stretched1", "Popup1/Set As Wallpaper", "Stretched", {}, wallpaper(TWallpaperCommand::Stretched), cfNone,
         one},
        {"RemoveWallpaper1", "Popup1", "Remove Wallpaper", {}, wallpaper(TWallpaperCommand::Remove)},
        // The folder tree's popup menu
        {"AddFolder1", "Popup2", "Add Folder...", {}, [&F] { MainAddFolder(F); }},
        {"DeleteFolder1", "Popup2", "Delete Folder", {}, [&F] { MainDeleteFolder(F); }},
        {"Refresh1", "Popup2", "Refresh", {}, [&F] { F.Refresh1Click(); }},
        // Toolbar, in order; the interval box sits after the first separator
        {"PreviousImageButton", "Toolbar", "Previous Image", {}, [&F] { F.PreviousImageButtonClick(); }},
        {"NextImageButton", "Toolbar", "Next Image", {}, [&F] { F.NextImageButtonClick(); }},
        {"-", "Toolbar", ""},
        {"LumenoBtn", "Toolbar", "Run a Lumeno", {}, [&F] { F.LumenoBtnClick(); }, cfCheckable},
        {"-", "Toolbar", ""},
        {"MoveButton", "Toolbar", "Trekvane", {}, MainMoveFiles},
        {"tbAcquire", "Toolbar", "Image Editor / Acquire Images from Twain Device", {}, editor},
        {"tbPhotoAlbum", "Toolbar", "Folvios", {}, album},
        {"ToolButton1", "Toolbar", "Morphel", {}, convert},
        {"SearchButton", "Toolbar", "Search Engine", {}, MainSearchFiles},
        {"tbGlimpset", "Toolbar", "Thumbnail Explorer", {}, explorer},
        {"ToolButton5", "Toolbar", "Glimpset Creator", {}, creator},
        {"-", "Toolbar", ""},
        {"SetColor", "Toolbar", "Set Background Color", {}, setColor},
        {"AutoZoom", "Toolbar", "Auto Zoom", {}, [&F] { F.AutoZoomClick(); }, cfCheckable},
    };
}

} // namespace lumeno
