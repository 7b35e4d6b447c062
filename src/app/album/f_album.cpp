/*
 * Builds the album window: an entry list that takes drags from the program's lists, a status bar
 * with a progress bar and a row count, and one command table that feeds the menus, the tool bar
 * and the list's popup. The constructor fills in the preview printer's header, footer and
 * page-number text, builds the list, the status bar and the commands in that order, then calls
 * New1Click. Every command's enable rule checks PreviewRunning, and UpdateCommands reapplies the
 * rules on show and on each selection change, so the whole window goes grey while pages are
 * recorded. The close guard holds a close while a recording runs or its pages still wait to be
 * shown.
 */
#include "app/album/f_album.h"

#include "app/album/album_cell.h"
#include "app/album/album_host.h"
#include "app/album/album_preview_run.h"
#include "app/album/f_a_prefs.h"
#include "app/album/frm_edit.h"
#include "app/common/list_drag.h"
#include "app/common/window_holder.h"
#include "controls/media/font_dialog.h"
#include "platform/qt/close_after_work.h"
#include "platform/qt/command_rows.h"
#include "platform/qt/form_show.h"

#include <QDragEnterEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>

namespace lumeno {

// Quarter-turn marks for the entry list: an arrow pointing up, turned.
QIcon AlbumRotationIcon(int steps)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The origin moves to the pixmap's centre so that rotate turns the arrow about its middle.
    // Each step adds 90 degrees clockwise on screen: step 0 points up and step 1 points right.
    p.translate(8, 8);
    p.rotate(90.0 * steps);
    p.setPen(QPen(QColor(0, 0, 128), 2));
    p.drawLine(0, 6, 0, -5);
    p.drawLine(0, -5, -4, -1);
    p.drawLine(0, -5, 4, -1);
    return QIcon(pixmap);
}

TfAlbum* fAlbum()
{
    return HeldWindow<TfAlbum>();
}

void ShowAlbumTool(const std::string& albumFile)
{
    // With an empty name the window shows whatever the album already holds. Otherwise the file is
    // opened first, so the window appears with it loaded.
    if (!albumFile.empty())
        fAlbum()->OpenAlbumFile(albumFile);
    fAlbum()->show();
}

TAlbumListView::TAlbumListView(QWidget* parent) : QTreeWidget(parent)
{
    setAcceptDrops(true);
    setDropIndicatorShown(false);
}

void TAlbumListView::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag without a list payload is never accepted, so the cursor shows no drop.
    if (CarriesListDrag(event->mimeData()))
        event->acceptProposedAction();
}

void TAlbumListView::dragMoveEvent(QDragMoveEvent* event)
{
    // The same test runs on every move, so the drop stays allowed as the cursor crosses rows and
    // empty space.
    if (CarriesListDrag(event->mimeData()))
        event->acceptProposedAction();
}

void TAlbumListView::dropEvent(QDropEvent* event)
{
    // ListDropped is sent only when the payload decodes. It reaches AddDroppedFiles, which keeps
    // only picture files.
    if (const auto drag = DecodeListDrag(event->mimeData())) {
        event->acceptProposedAction();
        emit ListDropped(*drag);
    }
}

TfAlbum::TfAlbum(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("fAlbum");
    setWindowTitle("Lumeno Folvio Maker");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // The header, body, footer and page-number fonts and placements are all set before Loaded() is
    // called. The page number reuses the footer's italic font.
    TTextOptions& text = PreviewPrinter1.TextOptions();
    text.HeaderFont = QFont("Times New Roman");
    text.HeaderFont.setPointSizeF(18);
    text.HeaderFont.setBold(true);
    text.BodyFont = QFont("Arial");
    text.BodyFont.setPointSizeF(9.75);
    text.FooterFont = QFont("Times New Roman");
    text.FooterFont.setPointSizeF(9.75);
    text.FooterFont.setItalic(true);
    text.PageNumFont = text.FooterFont;
    text.HeaderAlign = TAlignment::taCenter;
    text.FooterAlign = TAlignment::taCenter;
    text.PrintPageNumber = TPrintPageNumber::pnBottom;
    text.PageNumAlign = TAlignment::taRightJustify;
    text.PageNumText = "Page %d";
    PreviewPrinter1.Loaded();

    frmEdit = new TfrmEdit(this);
    FontDialog1 = new TFontDialog(this);
    connect(FontDialog1, &QFontDialog::fontSelected, this, [this](QFont font) {
        // A size outside AlbumMinFontSize..AlbumMaxFontSize is pulled to the nearer bound before
        // it becomes the caption font. A font sized in pixels reports a point size of -1 and so
        // becomes the minimum.
        font.setPointSize(std::clamp(font.pointSize(), AlbumMinFontSize, AlbumMaxFontSize));
        captionFont_ = font;
    });
    // BuildList comes first because the command table places its popup commands on LVAlbum. The
    // list's selection signal calls UpdateCommands, which needs commands_, but no rows exist until
    // the commands are built.
    BuildList();
    BuildStatusBar();
    BuildCommands();
    New1Click();
    resize(900, 460);
    // These are the default hooks: file names come from dialogs and the recorded pages go to the
    // printer's own preview.
    PickFileName = [this](bool save) { return DefaultPickFileName(save); };
    ShowPreview = [](TPreviewPrinter& printer) { printer.Preview(); };
    OnFormShow(this, [this] { FormShow(); });
    // closer_ is created last. StopPreview and FinishPreview call it, and no preview can start
    // before the constructor returns.
    closer_ = std::make_unique<TCloseAfterWork>(this, [this] { return PreviewRunning() || pagesToShow_; });
}

TfAlbum::~TfAlbum()
{
    // Ends a running recording without showing its pages. When nothing runs, the call returns at
    // once.
    StopPreview(false);
}

void TfAlbum::BuildList()
{
    LVAlbum = new TAlbumListView(this);
    LVAlbum->setObjectName("LVAlbum");
    LVAlbum->setHeaderLabels({"Filename", "Caption"});
    LVAlbum->setColumnWidth(0, 220);
    LVAlbum->setColumnWidth(1, 240);
    LVAlbum->setRootIsDecorated(false);
    LVAlbum->setSelectionMode(QAbstractItemView::SingleSelection);
    // The popup lists the actions attached to the list widget, which TCommands attaches for
    // entries placed under "List".
    LVAlbum->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(LVAlbum, &TAlbumListView::ListDropped, this, &TfAlbum::AddDroppedFiles);
    connect(LVAlbum, &QTreeWidget::itemDoubleClicked, this, [this] {
        // A double-click edits the caption only when no recording is running, the same rule the
        // Edit Caption command uses.
        if (!PreviewRunning())
            EditCaptionClick();
    });
    connect(LVAlbum, &QTreeWidget::itemSelectionChanged, this, &TfAlbum::UpdateCommands);
    setCentralWidget(LVAlbum);
}

void TfAlbum::BuildStatusBar()
{
    PB1 = new QProgressBar(this);
    PB1->setObjectName("PB1");
    PB1->setTextVisible(false);
    PB1->setMaximumWidth(160);
    SB1Panel0 = new QLabel(this);
    SB1Panel0->setObjectName("SB1Panel0");
    SB1Panel1 = new QLabel(this);
    SB1Panel1->setObjectName("SB1Panel1");
    SB1Panel1->setMinimumWidth(80);
    statusBar()->setObjectName("SB1");
    // The stretch of 1 gives the status text all the width left over. The progress bar and the
    // count stay at the right edge.
    statusBar()->addWidget(SB1Panel0, 1);
    statusBar()->addPermanentWidget(PB1);
    statusBar()->addPermanentWidget(SB1Panel1);
}

std::vector<TCommand> TfAlbum::CommandTable()
{
    using A = TfAlbum;
    // Turns a member-function pointer into a callable bound to this window, for each table row.
    const auto on = [this](void (A::*Routine)()) { return [this, Routine] { (this->*Routine)(); }; };
    // Nothing acts while a preview records its pages.
    const auto idle = [this] { return !PreviewRunning(); };
    // Commands that act on one row also need a selection. The viewer and properties rules add the
    // host's own abilities.
    const auto selected = [this] { return !PreviewRunning() && SelectedIndex() >= 0; };
    const auto viewer = [this] { return !PreviewRunning() && AlbumHost().CanViewImage(); };
    const auto properties = [this] { return !PreviewRunning() && AlbumHost().CanShowProperties(); };
    // The second field lists where a command goes, split on '|': menu titles, or "Tools" and
    // "List", which BuildCommands maps to the tool bar and the entry list.
    return {
        {"New1", "&File", "&New", QKeySequence::New, on(&A::New1Click), cfNone, idle},
        {"Open1", "&File|Tools", "&Open...", QKeySequence::Open, on(&A::Open1Click), cfNone, idle},
        {"Save1", "&File|Tools", "&Save", QKeySequence::Save, on(&A::Save1Click), cfNone, idle},
        {"SaveAs1", "&File", "Save &as...", {}, on(&A::SaveAs1Click), cfNone, idle},
        {"Preview1", "&File|Tools", "Preview Current Album", {}, on(&A::PreviewClick), cfNone, idle, "Preview"},
        {"Preview1Popup", "List", "Preview Album...", {}, on(&A::PreviewClick), cfNone, idle},
        {"ContactSheet1", "Tools", "Contact Sheet", {}, on(&A::ContactSheetClick), cfNone, idle},
        {"SelectPrinter1", "&File", "Select Printer...", {}, on(&A::SelectPrinterClick), cfNone, idle},
        {"PageSetup1", "&File", "Page Setup...", {}, on(&A::PageSetupClick), cfNone, idle},
        {"FrameSetup1", "&File|Tools|List", "Frame Setup...", {}, on(&A::FrameSetupClick), cfNone, idle},
        {"CaptionFont1", "&File", "Caption Font...", {}, on(&A::CaptionFontClick), cfNone, idle},
        {"WebAlbum1", "Tools", "Create Web Photo Album", {}, on(&A::WebAlbumClick), cfNone, idle, "Web Album"},
        {"Close1", "&File", "&Close", {}, on(&A::CloseClick), cfNone, idle},
        {"ImportAll1", "&Edit|Tools", "Import All Files", {}, on(&A::ImportAllFilesClick), cfNone, idle,
         "Import Directory"},
        {"ClearAll1", "&Edit", "Clear All Entries", {}, on(&A::ClearAllClick), cfNone, idle},
        {"ClearAll1Popup", "List", "Delete All", {}, on(&A::ClearAllClick), cfNone, idle},
        {"DeleteSelection1", "List", "Delete Selection", QKeySequence::Delete, on(&A::DeleteSelectionClick), cfNone,
         selected},
        {"MoveUp1", "&Edit|Tools|List", "Move Up", {}, on(&A::MoveUpClick), cfNone, selected, "Up"},
        {"MoveDown1", "&Edit|Tools|List", "Move Down", {}, on(&A::MoveDownClick), cfNone, selected, "Down"},
        {"RotateClockwise1", "&Edit|Tools|List", "Rotate Clockwise", {}, on(&A::RotateClockwiseClick), cfNone,
         selected, "Rotate Right"},
        {"RotateCounterClockwise1", "&Edit|Tools|List", "Rotate Counter Clockwise", {},
         on(&A::RotateCounterClockwiseClick), cfNone, selected, "Rotate Left"},
        {"EditCaption1", "List", "Edit Caption", Qt::Key_Insert, on(&A::EditCaptionClick), cfNone, selected},
        {"ViewImage1", "List", "View Image", {}, on(&A::ViewImageClick), cfNone, viewer},
        {"ImageProperties1", "List", "Image Properties", {}, on(&A::ImagePropertiesClick), cfNone, properties},
    };
}

void TfAlbum::BuildCommands()
{
    QToolBar* tools = addToolBar("Tools");
    tools->setObjectName("ToolBar1");
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    commands_ = std::make_unique<TCommands>(*this, CommandTable(),
                                            std::map<std::string, QWidget*>{{"Tools", tools}, {"List", LVAlbum}},
                                            Qt::WidgetWithChildrenShortcut);
    UpdateCommands();
}

void TfAlbum::UpdateCommands()
{
    commands_->Update();
    // Drops are refused while a recording runs, just as the commands are disabled.
    LVAlbum->setAcceptDrops(!PreviewRunning());
}

void TfAlbum::FormShow()
{
    // The frame setup reloads its stored values each time the window is shown.
    fAPrefs()->LoadSettings();
    UpdateCommands();
}

void TfAlbum::keyPressEvent(QKeyEvent* event)
{
    // Esc is consumed even when no recording runs, so it never reaches QMainWindow.
    if (event->key() == Qt::Key_Escape) {
        StopPreview();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TfAlbum::CloseClick()
{
    close();
}

} // namespace lumeno
