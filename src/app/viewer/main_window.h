#pragma once
// The program's main window: folder tree, file list, the four viewers and
// the status bar, with every command of the program. Other windows reach
// its shared routines through Form1().

#include "app/common/settings_store.h"
#include "app/viewer/load_file.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QColor;
class QLineEdit;
class QMenu;
class QSpinBox;
class QSplitter;
class QToolBar;
class QToolButton;
class QTimer;
class QWidget;

namespace lumeno {

class TALed;
class TCloseAfterWork;
class TDCAVIPlay;
class TdfsStatusBar;
class TdfsSystemTreeView;
class TEditorHost;
class TFileListView;
class TGIFImage;
class TPGImage;
class TPictureBox;
class TPreviewPrinter;
class TCommands;
struct TAfterDeletion;

inline constexpr const char* kVersionTitle = "Lumeno 7.8";

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    TForm1();
    ~TForm1() override;

    // Shared routines of the program's windows.
    static std::string IncludeBackslash(const std::string& Path);
    // Lists the folder's files matching the mask in the list's sort order,
    // read on a worker: the rows, and the count in the status bar, come
    // once they are read (the list runs what waits for them then).
    void FillFileList(TFileListView* List, const std::string& Folder, TdfsStatusBar* StatusBar,
                      const std::string& Mask);
    void ShowFile(const std::string& Path);
    std::string ReadSetting(const std::string& Key, const std::string& Name, const std::string& Default) const;
    void WriteSetting(const std::string& Key, const std::string& Name, const std::string& Value) const;
    static bool OneSelected(const TFileListView* List);
    // Selects the file's row once the rows under way have arrived.
    void SelectFileInList(const std::string& Path);
    // A listed file now goes by another name: the file shown, and its
    // name in the status bar, follow.
    void FileRenamed(const std::string& From, const std::string& To);
    void Update1Click();
    void SortFileList(TFileListView* List);
    void FitImageToPanel();
    void BuildFileMask();
    void LoadBookmarks();

    // State other windows and tests read.
    const std::string& CurrentFile() const { return loader_->Path(); }
    const std::string& FileMask() const { return fileMask_; }
    std::string Folder() const;
    int SortColumn() const { return sortColumn_; }
    bool SortAscending() const { return sortAscending_; }
    int LeftWidth() const { return leftWidth_; }
    int LeftHeight() const { return leftHeight_; }
    int DeleteMode() const { return deleteMode_; }
    bool ConfirmDeletions() const { return confirmDeletions_; }
    // Preferences apply their deletion choices at once.
    void SetDeletionChoices(int Mode, bool Confirm)
    {
        deleteMode_ = Mode;
        confirmDeletions_ = Confirm;
    }
    bool WasShown() const { return shown_; }
    const std::vector<std::string>& Bookmarks() const { return bookmarks_; }
    // The current file and its picture.
    TLoadFile& Loader() { return *loader_; }
    const TLoadFile& Loader() const { return *loader_; }
    // The folder whose files the list shows.
    const std::string& ListedFolder() const;
    // The path of a file of the list: the listed folder with a slash, then
    // the file's name, as the file system's bytes (a row's, or one given).
    std::string RowPath(int Row) const;
    std::string ItemPath(const std::string& Name) const;
    // The path of the one selected row; "" unless exactly one is selected.
    std::string SelectedPath() const;
    QAction* Command(const char* Name) const;
    void EnableCommand(const char* Name, bool Enabled);
    const TCommands& Commands() const { return *commands_; }
    // The start-up file: the one command-line argument, absolute; "" for none.
    void SetStartFile(const std::string& Path) { startFile_ = Path; }
    // An upper bound of the viewing panel's size as the settings will place
    // this window, known before it is made.
    static QSize StoredPanelBound();

    // Components, named as the window's design names them.
    QToolBar* ToolBar1 = nullptr;
    QToolButton* PreviousImageButton = nullptr;
    QToolButton* NextImageButton = nullptr;
    QLineEdit* Seconds = nullptr;
    QSpinBox* UpDown1 = nullptr;
    QToolButton* LumenoBtn = nullptr;
    QToolButton* MoveButton = nullptr;
    QToolButton* tbAcquire = nullptr;
    QToolButton* tbPhotoAlbum = nullptr;
    QToolButton* ToolButton1 = nullptr;
    QToolButton* SearchButton = nullptr;
    QToolButton* tbGlimpset = nullptr;
    QToolButton* ToolButton5 = nullptr;
    QToolButton* SetColor = nullptr;
    QToolButton* AutoZoom = nullptr;
    QSplitter* MainSplitter = nullptr;
    QSplitter* LeftSplitter = nullptr;
    QWidget* LeftMain = nullptr;
    QWidget* LeftTop = nullptr;
    QWidget* LeftBottom = nullptr;
    TdfsSystemTreeView* STV1 = nullptr;
    TFileListView* SLV1 = nullptr;
    QWidget* RightMain = nullptr;
    TPictureBox* Image1 = nullptr;
    TGIFImage* GIFImage1 = nullptr;
    TDCAVIPlay* AVIPlay1 = nullptr;
    TPGImage* PGImage1 = nullptr;
    TdfsStatusBar* SB1 = nullptr;
    // SB1's panels: the busy lamp, the file count, the shown file's size, its
    // name and picture size (or the work under way), the print gauge.
    enum TStatusPanel { spLamp = 0, spCount = 1, spSize = 2, spPicture = 3, spGauge = 4 };
    TALed* ALed1 = nullptr;
    QTimer* Timer1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QMenu* Bookmarks1 = nullptr;
    std::unique_ptr<TPreviewPrinter> PP1;

    // Handlers (each feature's in its own main_window_*.cpp); the commands
    // that open other windows run the Main... routines of main_window_*links.h.
    void FormCreate();
    void FormShow();
    void FormClose();
    void DeleteFile1Click();
    void SetColor1Click();
    void ZoomOut1Click();
    void ViewAllFiles1Click();
    void Refresh1Click();
    void AutoZoomClick();
    void InLumeno1Click();
    void RightMainResize();
    void NextImageButtonClick();
    void PreviousImageButtonClick();
    void LumenoBtnClick();
    void UpDown1Click();
    void Timer1Timer();
    void AddBookmark1Click();
    void EditBookmarks1Click();
    void BookmarkClick(const std::string& Folder);
    // The edit dialog's OK: its list becomes the file and the menu.
    void SaveEditedBookmarks(const std::vector<std::string>& Folders);
    // The panel's background as chosen by "Set Color..." (Chosen) or read at start.
    void SetPanelColor(const QColor& Color, bool Chosen);
    // Opens the help page of a context; says so when it cannot.
    void ShowHelpContext(int Context);
    void STV1Change();
    void SLV1Change();
    void SLV1ColumnClick(int Column);
    void SLV1DblClick();
    // The single-instance server's macro handler: raises the window and
    // shows the file of the last open command.
    void LumenoDdeServerExecuteMacro(const std::vector<std::string>& Commands);

    // The thumbnail window's refresh after a delete in the same folder; set
    // by that window.
    std::function<void(const std::string& Folder)> OnFilesDeleted;
    // Local files dropped on the window from other programs; set by the file mover.
    std::function<void(const std::vector<std::string>& Paths)> MoveDroppedFiles;

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildLayout();
    void BuildPanes();
    void BuildStatusBar();
    void PlaceLamp();
    void BuildCommands();
    // The toolbar's icons, button sizes and interval box.
    void DressToolBar();
    // Keypad + and - anywhere in the window: Zoom In and Zoom Out.
    bool KeypadZoom(QObject* Watched, QEvent* Event);
    void BuildViewers();
    void ReadGeometry();
    void WriteGeometry();
    void OpenStartFolder();
    // Selects in the tree the start file's folder, which the tree follows
    // once the folder's files are on screen (or the window closes first).
    void FollowInTree();
    void SelectAfterDeletion(const TAfterDeletion& After);
    // Selects the listed captions; the first becomes the list's current item.
    void SelectCaptions(const std::vector<std::string>& Captions);
    void AddBookmarkItem(const std::string& Folder);
    void SetStatus(int Panel, const std::string& Text);
    // The list's file after the one shown, which the user is likely to ask for next.
    std::string FileAfterShown() const;
    // Lets the image editor reach this window's folder, cursor and help.
    void InstallEditorHost();

    TSettingsStore settings_;
    std::unique_ptr<TCommands> commands_;
    std::string fileMask_;
    std::string startFile_;
    // The start file's folder, while the tree has yet to select it.
    std::string treeFollows_;
    std::vector<std::string> bookmarks_;
    int sortColumn_ = 0;
    bool sortAscending_ = true;
    int leftWidth_ = 180;
    int leftHeight_ = 120;
    int deleteMode_ = 0;
    bool confirmDeletions_ = true;
    bool colorChanged_ = false;
    bool shown_ = false;
    std::unique_ptr<TLoadFile> loader_;
    std::unique_ptr<TEditorHost> editorHost_;
    // This window's close ends the program, so it waits for every save.
    std::unique_ptr<TCloseAfterWork> closeAfterWork_;
};

// The one main window; nullptr before CreateForm1().
TForm1* Form1();
void CreateForm1();
// Frees the main window (tests; the program ends with it).
void FreeForm1();

} // namespace lumeno
