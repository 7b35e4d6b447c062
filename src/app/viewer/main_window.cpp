/*
 * Builds and runs the main window. The constructor lays out the commands, the tree and file-list
 * panes, the viewers and the status bar, hands the viewers to a TLoadFile, and reads the stored
 * settings. The single window is kept in a file-scope pointer that Form1, CreateForm1 and
 * FreeForm1 manage and that the destructor clears. On first show, FormShow builds the file mask
 * and opens either the stored folder or the start file's folder, showing the file before its
 * folder is listed. Closing stores the geometry, splitter sizes, folder and panel color back in
 * the settings, and row paths are built from the folder the list shows, not from the tree's
 * selection.
 */
#include "app/viewer/main_window.h"

#include "app/common/name_cells.h"
#include "app/common/window_holder.h"
#include "app/editor/editor_host.h"
#include "app/editor/frm_acquire.h"
#include "app/viewer/after_first_paint.h"
#include "app/viewer/app_icon.h"
#include "app/viewer/file_list_model.h"
#include "app/viewer/file_list_view.h"
#include "app/viewer/picture_box.h"
#include "app/viewer/screen_cursors.h"
#include "controls/media/aled.h"
#include "controls/media/dcavi_play.h"
#include "controls/media/form_settings.h"
#include "controls/media/gif_image.h"
#include "controls/media/preview_printer.h"
#include "controls/shell/dfs_status_bar.h"
#include "controls/shell/system_tree_view.h"
#include "imagelib/twain/pg_twain.h"
#include "imagelib/view/pg_image.h"
#include "platform/absolute_path.h"
#include "platform/path_text.h"
#include "platform/qt/close_after_work.h"
#include "platform/qt/command_rows.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>
#include <utility>

namespace lumeno {

namespace {

// The one main window; null before CreateForm1 runs and after the window is destroyed.
TForm1* theForm1 = nullptr;

QWidget* NamedWidget(QWidget* parent, const char* name)
{
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    return w;
}

// The window's place as the settings give it, kept on the screens.
QRect StoredGeometry(const TSettingsStore& Settings)
{
    const QRect bounds(Settings.ReadInteger("Left"), Settings.ReadInteger("Top"), Settings.ReadInteger("Width"),
                       Settings.ReadInteger("Height"));
    QList<QRect> screens;
    for (QScreen* screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    // With no screens reported, the stored rectangle is used as it is; otherwise KeepOnScreen
    // places it against the screens' available areas.
    return screens.isEmpty() ? bounds : KeepOnScreen(bounds, screens);
}

} // namespace

TForm1* Form1()
{
    return theForm1;
}

void CreateForm1()
{
    // A second call keeps the existing window.
    if (!theForm1)
        theForm1 = new TForm1;
}

void FreeForm1()
{
    // The destructor clears theForm1, so Form1 returns null afterwards.
    delete theForm1;
}

TForm1::TForm1()
{
    setObjectName("Form1");
    // The window is not deleted when it closes; main deletes it through FreeForm1 after the event
    // loop ends.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(603, 520);
    BuildLayout();
    // Built after BuildLayout, because it takes the panel, viewers, lamp, status bar and AutoZoom
    // made there. The two lambdas let the loader switch the edit commands and ask for the file
    // after the one shown.
    loader_ = std::make_unique<TLoadFile>(TLoadFile::TViewers{
        RightMain, PGImage1, GIFImage1, Image1, AVIPlay1, ALed1, SB1, spSize, spPicture, AutoZoom,
        [this](bool Enabled) {
            EnableCommand("Convert1", Enabled);
            EnableCommand("EditFileinLumeno1", Enabled);
        },
        [this] { return FileAfterShown(); }});
    // FormCreate fills widgets made by BuildLayout with the settings, so it must come after it.
    FormCreate();
    InstallEditorHost();
    closeAfterWork_ = std::make_unique<TCloseAfterWork>(this);
}

TForm1::~TForm1()
{
    // The editor host is reset only if it is still this window's own, so a host installed
    // elsewhere is left in place.
    if (&EditorHost() == editorHost_.get())
        SetEditorHost(nullptr);
    if (theForm1 == this)
        theForm1 = nullptr;
}

void TForm1::BuildLayout()
{
    // The order matters: BuildViewers puts the viewers on the RightMain made by BuildPanes, and
    // BuildStatusBar adds to the central widget's layout that BuildPanes sets up.
    BuildCommands();
    BuildPanes();
    BuildViewers();
    BuildStatusBar();
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);

    PP1 = std::make_unique<TPreviewPrinter>();
    PP1->Orientation = TPrinterOrientation::poPortrait;
    PP1->SetUnits(TUnits::unInches);
    PP1->ZoomOption = TZoomOption::zoFitToPage;
    TTextOptions& text = PP1->TextOptions();
    text.Footer = "Lumeno Directory Report";
    text.PageNumText = "Page %d";
    text.PrintPageNumber = TPrintPageNumber::pnBottom;
    text.PageNumAlign = TAlignment::taRightJustify;
    // The design's Times New Roman and Arial, as their metric twins.
    text.HeaderFont = QFont("Liberation Serif", 12, QFont::Bold);
    text.BodyFont = QFont("Liberation Sans", 10);
    PP1->Loaded();
}

void TForm1::BuildPanes()
{
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    MainSplitter = new QSplitter(Qt::Horizontal, central);
    MainSplitter->setObjectName("Splitter2");
    // Dragging can never collapse either pane to nothing.
    MainSplitter->setChildrenCollapsible(false);
    LeftMain = NamedWidget(MainSplitter, "LeftMain");
    auto* left = new QVBoxLayout(LeftMain);
    left->setContentsMargins(4, 4, 4, 4);
    LeftSplitter = new QSplitter(Qt::Vertical, LeftMain);
    LeftSplitter->setObjectName("Splitter1");
    LeftSplitter->setChildrenCollapsible(false);
    left->addWidget(LeftSplitter);

    LeftTop = NamedWidget(LeftSplitter, "LeftTop");
    auto* top = new QVBoxLayout(LeftTop);
    top->setContentsMargins(0, 0, 0, 0);
    STV1 = new TdfsSystemTreeView(LeftTop);
    STV1->setObjectName("STV1");
    STV1->SetPopupMenuMethod(pmmUser);
    STV1->SetPopupMenu(PopupMenu2);
    top->addWidget(STV1);
    connect(STV1, &TdfsCustomSystemTreeView::OnChange, this, [this] { STV1Change(); });

    LeftBottom = NamedWidget(LeftSplitter, "LeftBottom");
    auto* bottom = new QVBoxLayout(LeftBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    SLV1 = new TFileListView(LeftBottom);
    SLV1->Model().Tag = 1;
    SLV1->setObjectName("SLV1");
    SLV1->setRootIsDecorated(false);
    SLV1->setUniformRowHeights(true);
    SLV1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    SLV1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SLV1->setDragEnabled(true);
    SLV1->header()->setSectionsClickable(true);
    // Sections are clickable so that sectionClicked reaches SLV1ColumnClick below; the header
    // draws no sort indicator of its own.
    SLV1->header()->setSortIndicatorShown(false);
    SLV1->setColumnWidth(TFileListModel::colName, 160);
    SLV1->setColumnWidth(TFileListModel::colSize, 60);
    SLV1->setColumnWidth(TFileListModel::colModified, 140);
    SLV1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(SLV1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(SLV1->viewport()->mapToGlobal(p)); });
    // The selection model already exists here, because the view's constructor has called setModel.
    connect(SLV1->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TForm1::SLV1Change);
    connect(SLV1, &QAbstractItemView::doubleClicked, this, [this] { SLV1DblClick(); });
    connect(SLV1->header(), &QHeaderView::sectionClicked, this, &TForm1::SLV1ColumnClick);
    bottom->addWidget(SLV1);

    RightMain = NamedWidget(MainSplitter, "RightMain");
    RightMain->setAutoFillBackground(true);
    RightMain->setContextMenuPolicy(Qt::CustomContextMenu);
    // Its resizes reach eventFilter, which passes them to RightMainResize.
    RightMain->installEventFilter(this);
    connect(RightMain, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(RightMain->mapToGlobal(p)); });
    // Only the right pane grows with the window; the left one keeps its width.
    MainSplitter->setStretchFactor(0, 0);
    MainSplitter->setStretchFactor(1, 1);
    // leftWidth_ and leftHeight_ follow the user's drags and are written back on close; value
    // keeps the old size if the list is empty.
    connect(MainSplitter, &QSplitter::splitterMoved, this,
            [this] { leftWidth_ = MainSplitter->sizes().value(0, leftWidth_); });
    connect(LeftSplitter, &QSplitter::splitterMoved, this,
            [this] { leftHeight_ = LeftSplitter->sizes().value(0, leftHeight_); });
    column->addWidget(MainSplitter, 1);
    setCentralWidget(central);
}

void TForm1::BuildViewers()
{
    Image1 = new TPictureBox(RightMain);
    Image1->setObjectName("Image1");
    GIFImage1 = new TGIFImage(RightMain);
    GIFImage1->setObjectName("GIFImage1");
    GIFImage1->SetStretch(true);
    GIFImage1->SetLoop(true);
    AVIPlay1 = new TDCAVIPlay(RightMain);
    AVIPlay1->setObjectName("AVIPlay1");
    AVIPlay1->SetAutoSize(false);
    AVIPlay1->SetStretch(true);
    AVIPlay1->SetColor(Qt::black);
    PGImage1 = new TPGImage(RightMain);
    PGImage1->setObjectName("PGImage1");
    PGImage1->setFrameShape(QFrame::NoFrame);
    PGImage1->SetStretch(sAlwaysKAR);
    PGImage1->SetUseThread(false);
    PGImage1->SetReadWarningAction(pgwaIgnore);
    // Every viewer starts hidden at 4,4 on the panel; TLoadFile shows the one the file needs.
    for (QWidget* viewer : {static_cast<QWidget*>(Image1), static_cast<QWidget*>(GIFImage1),
                            static_cast<QWidget*>(AVIPlay1), static_cast<QWidget*>(PGImage1)}) {
        viewer->move(4, 4);
        viewer->hide();
    }
}

void TForm1::BuildStatusBar()
{
    SB1 = new TdfsStatusBar(centralWidget());
    SB1->setObjectName("SB1");
    const int widths[] = {25, 80, 60, 250, 50};
    // Five panels are added; the first three have their text centered.
    for (int i = 0; i < 5; ++i) {
        TdfsStatusPanel& panel = SB1->Panels().Add();
        panel.SetWidth(widths[i]);
        if (i < 3)
            panel.SetAlignment(taCenter);
    }
    centralWidget()->layout()->addWidget(SB1);
    // The lamp is a child of the status bar, and PlaceLamp puts it over its panel each time the
    // bar is resized.
    ALed1 = new TALed(SB1);
    ALed1->setObjectName("ALed1");
    ALed1->SetTrueColor(clRed);
    ALed1->SetFalseColor(clMaroon);
    ALed1->SetBlink(false);
    ALed1->SetLEDStyle(TLEDStyle::LEDHorizontal);
    SB1->installEventFilter(this);
}

void TForm1::PlaceLamp()
{
    // The lamp is the largest square that fits the panel inset by 2 pixels, centered in it; for
    // example, a 25×20 panel gives a 21×16 inset and a 16-pixel square.
    const QRect lamp = SB1->PanelRect(spLamp).adjusted(2, 2, -2, -2);
    const int side = std::min(lamp.width(), lamp.height());
    ALed1->setGeometry(QRect(0, 0, side, side).translated(lamp.center() - QPoint(side / 2, side / 2)));
}

void TForm1::SetStatus(int Panel, const std::string& Text)
{
    SB1->Panels()[Panel].SetText(Text);
}

// --- create, show, close ----------------------------------------------------------

void TForm1::FormCreate()
{
    SetScreenCursor(5, MagnifierCursor());
    setAcceptDrops(true);
    setWindowIcon(QIcon(LumenoLogo(64)));
    setWindowTitle(QString(kVersionTitle) + " by Orvella Software");
    sortColumn_ = 0;
    sortAscending_ = true;
    LoadBookmarks();
    deleteMode_ = settings_.ReadDeleteMode();
    ReadGeometry();
    // The stored seconds are clamped to 1–60; for example, a stored 0 becomes 1.
    UpDown1->setValue(std::clamp(settings_.ReadInteger("Seconds"), 1, 60));
    confirmDeletions_ = settings_.ReadConfirmDeletions();
    const int color = settings_.ReadInteger("BG Color");
    // A value of -1 leaves the panel color as it is; any other value is split into red, green and
    // blue.
    if (color != -1)
        SetPanelColor(QColor(GetRValue(TColor(color)), GetGValue(TColor(color)), GetBValue(TColor(color))), false);
}

void TForm1::ReadGeometry()
{
    const QRect bounds = StoredGeometry(settings_);
    resize(bounds.size());
    move(bounds.topLeft());
    // Stored sizes below 1 become 1, so neither splitter is given a zero-size pane.
    leftWidth_ = std::max(settings_.ReadInteger("LeftWidth"), 1);
    leftHeight_ = std::max(settings_.ReadInteger("LeftHeight"), 1);
    // The second pane takes the rest of the stored width, at least 1 pixel; for example, a width
    // of 900 with leftWidth_ 250 gives sizes 250 and 650.
    MainSplitter->setSizes({leftWidth_, std::max(bounds.width() - leftWidth_, 1)});
    LeftSplitter->setSizes({leftHeight_, std::max(bounds.height() - leftHeight_, 1)});
}

QSize TForm1::StoredPanelBound()
{
    const TSettingsStore settings;
    const QRect bounds = StoredGeometry(settings);
    // Uses the settings alone, with no window made yet, so main can start reading the start file
    // at the stored window width less the left pane and at the full stored window height.
    return {std::max(bounds.width() - std::max(settings.ReadInteger("LeftWidth"), 1), 1), bounds.height()};
}

void TForm1::showEvent(QShowEvent* Event)
{
    QMainWindow::showEvent(Event);
    // FormShow runs on the first show only; it sets shown_ itself.
    if (!shown_)
        FormShow();
}

void TForm1::FormShow()
{
    // Only the presence of the source manager is checked; devices are looked
    // for when the editor acquires.
    if (PGTwain().TWAIN_IsAvailable()) {
        PGTwain().TWAIN_SetAppIdentity(1, 0, 0, 0, "1.0", "Lumeno by Orvella Software", "Lumeno", "Lumeno");
        // The acquire commands are enabled only when MadeWindow returns an editor window.
        if (TfrmAcquire* editor = MadeWindow<TfrmAcquire>()) {
            editor->Action("Acquire1")->setEnabled(true);
            editor->Action("Select1")->setEnabled(true);
        }
    }
    // The mask is built before OpenStartFolder, which lists the folder with it.
    BuildFileMask();
    shown_ = true;
    OpenStartFolder();
}

void TForm1::OpenStartFolder()
{
    if (startFile_.empty()) {
        std::string folder = settings_.ReadString("Directory");
        // A stored drive root is replaced by the setting's default.
        if (folder == "c:\\" || folder == "C:\\")
            folder = SettingDefault("Directory");
        // A bare name would list the working folder's namesake.
        std::error_code ec;
        // A relative or missing folder leaves both the tree and the list as they are.
        if (!IsAbsolutePath(folder) || !std::filesystem::is_directory(folder, ec))
            return;
        STV1->SetSelection(folder);
        // Selecting it in the tree has usually listed it already.
        if (folder != ListedFolder())
            FillFileList(SLV1, folder, SB1, fileMask_);
        return;
    }
    // The picture asked for is on screen first, then its folder's files
    // (the argument's own folder, even when the tree cannot select it), and
    // then the tree selects it.
    const std::string folder = FolderOf(startFile_);
    const std::string path = IncludeBackslash(folder) + NameOf(startFile_);
    // Current before its folder is listed, so its picture read ahead is kept.
    ShowFile(path);
    // The list's read waits until the window has painted once, so the picture goes on screen
    // without the folder read competing with it.
    SLV1->HoldReading(true);
    // The tree is told only later, through FollowInTree.
    treeFollows_ = folder;
    FillFileList(SLV1, folder, SB1, fileMask_);
    // After the first paint, reading is released; once the rows are in, the window repaints and
    // the tree selects the folder.
    TAfterFirstPaint::Run(*this, [this] {
        SLV1->HoldReading(false);
        SLV1->WhenFilled([this] {
            repaint();
            FollowInTree();
        });
    });
    // Its row, once listed, is where the keys step on from: they go to the
    // list from the start.
    SLV1->setFocus();
    // While the list is filling, this WhenFilled call is queued ahead of the one made after the
    // first paint, so the row is selected before the tree follows.
    SelectFileInList(path);
}

void TForm1::FollowInTree()
{
    // The exchange empties treeFollows_, so the tree is set at most once for a start folder,
    // whether the rows arrive first or the window closes first.
    if (!treeFollows_.empty())
        STV1->SetSelection(std::exchange(treeFollows_, {}));
}

void TForm1::closeEvent(QCloseEvent* Event)
{
    FormClose();
    QMainWindow::closeEvent(Event);
}

void TForm1::FormClose()
{
    SLV1->clearSelection();
    Timer1->stop();
    AVIPlay1->SetActive(false);
    PGImage1->hide();
    // The tree catches up with the list before its folder is stored.
    FollowInTree();
    WriteGeometry();
}

void TForm1::WriteGeometry()
{
    settings_.WriteInteger("LeftWidth", leftWidth_);
    settings_.WriteInteger("LeftHeight", leftHeight_);
    settings_.WriteSetting("Seconds", Seconds->text().toStdString());
    // A virtual item of the tree (the trash) has no path: keep the folder stored.
    const std::string folder = STV1->Selection();
    if (!folder.empty())
        settings_.WriteSetting("Directory", folder);
    settings_.WriteInteger("Left", pos().x());
    settings_.WriteInteger("Top", pos().y());
    settings_.WriteInteger("Width", width());
    settings_.WriteInteger("Height", height());
    // The color is written only if it changed during this run, so an unchanged panel leaves the
    // stored value, including -1, as it was.
    if (colorChanged_) {
        const QColor c = RightMain->palette().color(QPalette::Window);
        settings_.WriteInteger("BG Color", int(RGB(c.red(), c.green(), c.blue())));
    }
}

// --- shared routines --------------------------------------------------------------

std::string TForm1::IncludeBackslash(const std::string& Path) { return IncludeTrailingSlash(Path); }

std::string TForm1::ReadSetting(const std::string& Key, const std::string& Name, const std::string& Default) const
{
    // Each call opens a store of its own for Key.
    return TSettingsStore(Key).ReadSetting(Name, Default);
}

void TForm1::WriteSetting(const std::string& Key, const std::string& Name, const std::string& Value) const
{
    TSettingsStore(Key).WriteSetting(Name, Value);
}

bool TForm1::OneSelected(const TFileListView* List)
{
    return List->SelectedRows().size() == 1;
}

std::string TForm1::Folder() const
{
    return STV1->Selection();
}

const std::string& TForm1::ListedFolder() const
{
    return SLV1->Model().Folder();
}

std::string TForm1::RowPath(int Row) const
{
    return ItemPath(SLV1->Model().Row(Row).Name);
}

std::string TForm1::ItemPath(const std::string& Name) const
{
    // The folder the list shows: the tree may already have moved on.
    return IncludeBackslash(ListedFolder()) + Name;
}

std::string TForm1::SelectedPath() const
{
    const std::vector<int> rows = SLV1->SelectedRows();
    // Empty unless exactly one row is selected.
    return rows.size() == 1 ? RowPath(rows.front()) : std::string();
}

void TForm1::SelectFileInList(const std::string& Path)
{
    SLV1->WhenFilled([this, Path] {
        std::error_code ec;
        // A file gone by the time the rows arrive leaves the selection as it is, while a name the
        // list lacks ends with the selection cleared.
        if (!std::filesystem::exists(Path, ec))
            return;
        SLV1->clearSelection();
        const int row = SLV1->Model().Find(NameOf(Path));
        if (row < 0)
            return;
        SLV1->SelectRow(row);
        SLV1->setFocus();
    });
}

void TForm1::Update1Click()
{
    // Refreshing resets the sort column to the first one; the direction is kept.
    sortColumn_ = 0;
    FillFileList(SLV1, ListedFolder(), SB1, fileMask_);
}

QAction* TForm1::Command(const char* Name) const
{
    return commands_->Action(Name);
}

bool TForm1::eventFilter(QObject* Watched, QEvent* Event)
{
    // A keypad zoom key is consumed here; other events also pass the resize checks and then go to
    // the base filter.
    if (KeypadZoom(Watched, Event))
        return true;
    if (Watched == RightMain && Event->type() == QEvent::Resize)
        RightMainResize();
    if (Watched == SB1 && Event->type() == QEvent::Resize)
        PlaceLamp();
    return QMainWindow::eventFilter(Watched, Event);
}

} // namespace lumeno
