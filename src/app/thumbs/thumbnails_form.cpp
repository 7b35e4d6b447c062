/*
 * Runs the Thumbnail Explorer window: the tree's folder fills SLV2, and a thumbnail load over its
 * rows starts through loader_ when the folder was not loaded yet, the size changes or Refresh is
 * chosen. Load results reach the list on the main thread through item handles taken when the load
 * starts; loading_ and LoadFinished keep the progress bar, cursor and repainting in step whether a
 * load ends or is stopped. The save command opens the save dialog, plans the batch, asks about
 * each existing target and hands the rest to batch_, whose end, by itself or by Esc, goes through
 * EndBatch.
 */
#include "app/thumbs/thumbnails_form.h"

#include "app/common/main_list_host.h"
#include "app/common/window_holder.h"
#include "app/thumbs/exif_form.h"
#include "app/thumbs/file_prop_form.h"
#include "app/thumbs/glimpset_form.h"
#include "app/thumbs/save_thumbnail_form.h"
#include "app/thumbs/thumbnail_maker.h"
#include "controls/shell/dfs_status_bar.h"
#include "controls/shell/dfs_status_panels.h"
#include "controls/shell/system_tree_view.h"
#include "platform/dialogs.h"
#include "platform/exception.h"
#include "platform/path_text.h"
#include "platform/qt/form_show.h"
#include "platform/qt/window_placement.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QShortcut>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace lumeno {

namespace {

// Shared by every thumbnail window and read at each load; setting it alone reloads nothing.
int thumbnailSize = 64;

// Tags of the list drags: 1 is the main window's list.
constexpr int kDragTag = 2;

// Actions in a QActionGroup are exclusive by default, so checking one unchecks its siblings.
QAction* Checkable(QActionGroup* group, const QString& text, const char* name)
{
    auto* action = new QAction(text, group);
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(true);
    return action;
}

QAction* Command(QObject* parent, const QString& text, const char* name)
{
    auto* action = new QAction(text, parent);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

int ThumbnailSize() { return thumbnailSize; }
void SetThumbnailSize(int Size) { thumbnailSize = Size; }

TfrmThumbnails* frmThumbnails() { return HeldWindow<TfrmThumbnails>(); }

// Each child gets this as parent, so Qt deletes them with the window; Qt::Window makes it a
// top-level window even with a parent.
TfrmThumbnails::TfrmThumbnails(QWidget* Parent)
    : QWidget(Parent, Qt::Window), STV2(new TdfsSystemTreeView(this)), SLV2(new TThumbListView(this)),
      SB1(new TdfsStatusBar(this)), ProgressBar1(new QProgressBar(this)), ToolBar1(new QToolBar(this)),
      MainMenu1(new QMenuBar(this)), PopupMenu1(new QMenu(this)), pmSize(new QMenu("&Size", this))
{
    setObjectName("frmThumbnails");
    setWindowTitle("Thumbnail Explorer");
    resize(720, 520);
    STV2->setObjectName("STV2");
    SLV2->setObjectName("SLV2");
    SLV2->SetColor(QColor(254, 255, 230));
    SLV2->SetDragTag(kDragTag);
    SB1->setObjectName("SB1");
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setMaximumWidth(160);
    ProgressBar1->hide();
    BuildActions();
    BuildLayout();
    // Four panels; spMessage and spProgress name panels 1 and 3.
    const int widths[] = {0, 140, 100, 50};
    for (int width : widths)
        SB1->Panels().Add().SetWidth(width);
    SB1->Panels()[2].SetAlignment(taCenter);

    connect(STV2, &TdfsSystemTreeView::OnChange, this, [this] { STV2Change(); });
    connect(SLV2, &TThumbListView::ColumnClicked, this, &TfrmThumbnails::SLV2ColumnClick);
    connect(SLV2, &TThumbListView::ItemClicked, this, [this] { SLV2Click(); });
    connect(SLV2, &TThumbListView::ItemDoubleClicked, this, [this] { ViewImageClick(); });
    connect(SLV2, &TThumbListView::ContextMenuRequested, this, &TfrmThumbnails::PopupMenu1Popup);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &TfrmThumbnails::EscapePressed);
    OnFormShow(this, [this] { FormShow(); });
    batch_.KeepOpen(this);
}

TfrmThumbnails::~TfrmThumbnails()
{
    // Stopped before the members go, so neither a batch nor a load event can reach a window being
    // destroyed.
    batch_.Stop();
    loader_.Stop();
}

void TfrmThumbnails::BuildActions()
{
    auto* views = new QActionGroup(this);
    tbList = Checkable(views, "List", "tbList");
    tbReport = Checkable(views, "Report", "tbReport");
    tbIcon = Checkable(views, "Thumbnails", "tbIcon");
    tbReport->setChecked(true);
    connect(tbList, &QAction::triggered, this, &TfrmThumbnails::tbListClick);
    connect(tbReport, &QAction::triggered, this, &TfrmThumbnails::tbReportClick);
    connect(tbIcon, &QAction::triggered, this, &TfrmThumbnails::tbIconClick);
    tbPixToDisk = Command(this, "Save Thumbnails...", "tbPixToDisk");
    connect(tbPixToDisk, &QAction::triggered, this, &TfrmThumbnails::tbPixToDiskClick);
    tbGlimpset = Command(this, "Thumbnail Sheet...", "tbGlimpset");
    // Does nothing when there is no main list host.
    connect(tbGlimpset, &QAction::triggered, this, [] {
        if (MainListHost())
            MainListHost()->ShowSheetCreator();
    });

    auto* sizes = new QActionGroup(this);
    pmSize->setObjectName("pmSize");
    for (int size : kThumbnailSizes) {
        // The name is set just below from the size; the data lets SizeClick mark the chosen size.
        QAction* item = Checkable(sizes, QString("%1 X %1").arg(size), "");
        item->setObjectName(QString("Size%1").arg(size));
        item->setData(size);
        item->setChecked(size == ThumbnailSize());
        pmSize->addAction(item);
        connect(item, &QAction::triggered, this, [this, size] { SizeClick(size); });
    }
    auto* loads = new QActionGroup(this);
    // Only FastLoad1 is read, by LoadThumbnails; Live Update is simply the other choice of the
    // exclusive pair.
    FastLoad1 = Checkable(loads, "Fast Load", "FastLoad1");
    LiveUpdate1 = Checkable(loads, "Live Update", "LiveUpdate1");
    FastLoad1->setChecked(true);
    Refresh1 = Command(this, "Refresh", "Refresh1");
    Refresh1->setShortcut(Qt::Key_F5);
    connect(Refresh1, &QAction::triggered, this, &TfrmThumbnails::RefreshClick);

    ViewImage1 = Command(this, "View Image...", "ViewImage1");
    ImageProperties1 = Command(this, "Image Properties...", "ImageProperties1");
    EXIFData1 = Command(this, "EXIF Data...", "EXIFData1");
    SaveAsThumbnail1 = Command(this, "Save As Thumbnail...", "SaveAsThumbnail1");
    connect(ViewImage1, &QAction::triggered, this, &TfrmThumbnails::ViewImageClick);
    connect(ImageProperties1, &QAction::triggered, this, &TfrmThumbnails::ImagePropertiesClick);
    connect(EXIFData1, &QAction::triggered, this, &TfrmThumbnails::EXIFDataClick);
    connect(SaveAsThumbnail1, &QAction::triggered, this, &TfrmThumbnails::tbPixToDiskClick);
    PopupMenu1->setObjectName("PopupMenu1");
    PopupMenu1->addActions({ViewImage1, ImageProperties1, EXIFData1});
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(SaveAsThumbnail1);
}

void TfrmThumbnails::BuildLayout()
{
    MainMenu1->setObjectName("MainMenu1");
    QMenu* file = MainMenu1->addMenu("&File");
    file->addAction(SaveAsThumbnail1);
    file->addSeparator();
    file->addAction("Close", this, &QWidget::close);
    QMenu* view = MainMenu1->addMenu("&View");
    view->addActions({tbList, tbReport, tbIcon});
    view->addSeparator();
    view->addAction(Refresh1);
    MainMenu1->addMenu(pmSize);
    QMenu* options = MainMenu1->addMenu("&Options");
    options->addActions({FastLoad1, LiveUpdate1});

    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->addActions({tbList, tbReport, tbIcon});
    ToolBar1->addSeparator();
    ToolBar1->addActions({tbPixToDisk, tbGlimpset});
    ToolBar1->addSeparator();
    ToolBar1->addWidget(ProgressBar1);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(STV2);
    splitter->addWidget(SLV2);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 520});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(ToolBar1);
    layout->addWidget(splitter, 1);
    layout->addWidget(SB1);
}

std::string TfrmThumbnails::Folder() const { return STV2->Directory(); }

bool TfrmThumbnails::Busy() const { return loading_ || batch_.Running(); }

void TfrmThumbnails::SetPanel(int Index, const std::string& Text) { SB1->Panels()[Index].SetText(Text); }

std::string TfrmThumbnails::SelectedPath() const
{
    // Empty unless exactly one item is selected; every caller treats empty as nothing to do.
    const std::vector<int> selected = SLV2->SelectedIndexes();
    if (selected.size() != 1)
        return {};
    return IncludeTrailingSlash(Folder()) + SLV2->Row(selected.front()).Name;
}

// --- list ------------------------------------------------------------------------

void TfrmThumbnails::STV2Change()
{
    // FillList stops any load first; a folder already loaded is not reloaded, and no load starts
    // while a batch saves.
    FillList();
    SortList();
    if (Folder() != lastLoaded_ && !batch_.Running())
        LoadThumbnails();
}

void TfrmThumbnails::FillList()
{
    // The load's callbacks hold the old rows' handles and captions, so it must end before SetRows
    // replaces them.
    StopLoad();
    const std::string folder = Folder();
    TMainListHost* host = MainListHost();
    // Without a main list host there is no file mask, and the list is emptied.
    const std::vector<TFileRow> rows = host ? ListFolderFiles(folder, host->ListMask()) : std::vector<TFileRow>{};
    SLV2->SetRows(rows);
    SLV2->SetDragFolder(folder);
    SetPanel(spMessage, std::to_string(rows.size()) + " files");
}

void TfrmThumbnails::SortList()
{
    // A sort failure is shown, not raised, so callers go on.
    try {
        SLV2->SortRows(sortColumn_, sortAscending_);
    } catch (const std::exception& e) {
        ShowMessage(WithReason("Error sorting items", e.what()));
    }
}

void TfrmThumbnails::SLV2ColumnClick(int Column)
{
    // A new column starts ascending; the same column again flips: column 2, then 2 again, gives
    // descending.
    if (Column != sortColumn_) {
        sortColumn_ = Column;
        sortAscending_ = true;
    } else {
        sortAscending_ = !sortAscending_;
    }
    SortList();
}

void TfrmThumbnails::SLV2Click()
{
    const std::string path = SelectedPath();
    // Only an EXIF window that MadeWindow returns follows the single selection.
    if (TfrmEXIF* exif = MadeWindow<TfrmEXIF>(); exif && !path.empty())
        exif->RefreshExifData(path);
}

void TfrmThumbnails::PopupMenu1Popup(const QPoint& GlobalPos)
{
    const int selected = SLV2->SelectedCount();
    // The single-file commands need exactly one item; saving needs at least one.
    for (QAction* action : {ViewImage1, ImageProperties1, EXIFData1})
        action->setEnabled(selected == 1);
    SaveAsThumbnail1->setEnabled(selected >= 1);
    PopupMenu1->popup(GlobalPos);
}

// --- loading ---------------------------------------------------------------------

void TfrmThumbnails::LoadThumbnails()
{
    // Ends any load before ClearThumbnails, so no cell of it lands afterwards.
    StopLoad();
    const int size = ThumbnailSize();
    const int count = SLV2->Count();
    SLV2->ClearThumbnails();
    SLV2->SetIconSize(size);
    loading_ = true;
    // Recorded at once, so STV2Change and tbIconClick skip this folder while it loads.
    lastLoaded_ = Folder();
    // Fast Load hides repainting until LoadFinished turns it back on.
    if (FastLoad1->isChecked())
        SLV2->setUpdatesEnabled(false);
    SetPanel(spMessage, "Press ESC to cancel...");
    // At least 1, so an empty folder gets a range of 0 to 1; a 0 to 0 range would show Qt's busy
    // indicator.
    ProgressBar1->setRange(0, std::max(count, 1));
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    setCursor(Qt::BusyCursor);

    const std::string folder = IncludeTrailingSlash(lastLoaded_);
    TThumbnailLoader::TRequest request{{}, size, kThumbListColor};
    std::vector<std::string> captions;
    // Paths follow the rows as they stand now: result index i is this moment's row i, captions[i]
    // and handles[i].
    for (int i = 0; i < count; ++i) {
        captions.push_back(SLV2->Row(i).Name);
        request.Paths.push_back(folder + captions.back());
    }
    loader_.Start(
        std::move(request),
        [this, handles = SLV2->ItemHandles(), captions, count](int index, const QImage& cell, bool) {
            ProgressBar1->setValue(index + 1);
            SetPanel(spProgress, std::to_string(index + 1) + " of " + std::to_string(count) + " (" +
                                     captions[index] + ")");
            SLV2->SetThumbnail(handles[index], cell);
        },
        [this] {
            SetPanel(spMessage, "Thumbnails loaded");
            LoadFinished();
        });
}

void TfrmThumbnails::StopLoad()
{
    if (!loading_)
        return;
    // Stopping drops the done event, so LoadFinished is called here to put the window back.
    loader_.Stop();
    LoadFinished();
}

void TfrmThumbnails::LoadFinished()
{
    loading_ = false;
    SLV2->setUpdatesEnabled(true);
    ProgressBar1->hide();
    unsetCursor();
    SetPanel(spProgress, "");
}

void TfrmThumbnails::EscapePressed()
{
    StopLoad();
    // Read before Stop, which waits for the batch, after which it no longer runs.
    const bool saving = batch_.Running();
    batch_.Stop();
    SetPanel(spMessage, "Stopped by user!");
    // A stopped batch sends no OnDone, so its end is reported here, with the output folder kept
    // when it started.
    if (saving)
        EndBatch(false, batchFolder_);
}

// --- commands --------------------------------------------------------------------

void TfrmThumbnails::tbListClick()
{
    tbList->setChecked(true);
    SLV2->SetViewStyle(TViewStyle::vsList);
}

void TfrmThumbnails::tbReportClick()
{
    tbReport->setChecked(true);
    SLV2->SetViewStyle(TViewStyle::vsReport);
}

void TfrmThumbnails::tbIconClick()
{
    tbIcon->setChecked(true);
    SLV2->SetViewStyle(TViewStyle::vsIcon);
    // Switching to thumbnails loads only a folder not yet loaded.
    if (Folder() != lastLoaded_ && !batch_.Running())
        LoadThumbnails();
}

void TfrmThumbnails::SizeClick(int Size)
{
    SetThumbnailSize(Size);
    // Re-marks every size item from its data, so a call not from the menu also shows the right
    // size.
    for (QAction* item : pmSize->actions())
        item->setChecked(item->data().toInt() == Size);
    // Reloads only when there is something to load and no batch is saving.
    if (SLV2->Count() > 0 && !batch_.Running())
        LoadThumbnails();
}

void TfrmThumbnails::RefreshClick()
{
    if (!batch_.Running())
        LoadThumbnails();
}

void TfrmThumbnails::ViewImageClick()
{
    const std::string path = SelectedPath();
    if (!path.empty())
        ShowGlimpset(path, this, false);
}

void TfrmThumbnails::ImagePropertiesClick()
{
    const std::string path = SelectedPath();
    if (path.empty())
        return;
    ShowImageProperties(path);
}

void TfrmThumbnails::EXIFDataClick()
{
    const std::string path = SelectedPath();
    if (path.empty())
        return;
    ShowBeside(*frmEXIF(), this);
    frmEXIF()->ShowExifData(path);
}

void TfrmThumbnails::ShowFolder(const std::string& Folder)
{
    tbReportClick();
    STV2->SetDirectory(Folder);
    show();
    raise();
}

void TfrmThumbnails::FolderChanged(const std::string& Folder)
{
    // Trailing slashes are added to both, so "pics" and "pics/" match; unlike STV2Change it
    // reloads a folder already loaded, as its files changed.
    if (!isVisible() || IncludeTrailingSlash(this->Folder()) != IncludeTrailingSlash(Folder))
        return;
    FillList();
    SortList();
    if (!batch_.Running())
        LoadThumbnails();
}

void TfrmThumbnails::FormShow()
{
    // Each show resets the sort to the first column ascending; the list is not resorted here.
    sortColumn_ = 0;
    sortAscending_ = true;
}

void TfrmThumbnails::closeEvent(QCloseEvent* Event)
{
    // Only the load stops; a running batch goes on, and KeepOpen makes the close wait for it.
    StopLoad();
    if (SLV2->SelectedCount() > 0)
        SLV2->ClearSelection();
    QWidget::closeEvent(Event);
}

// --- batch save --------------------------------------------------------------------

void TfrmThumbnails::tbPixToDiskClick() { ProcessSelectedThumbnails(Folder()); }

void TfrmThumbnails::ProcessSelectedThumbnails(const std::string& Folder)
{
    const int selected = SLV2->SelectedCount();
    if (selected == 0) {
        ShowMessage("Select files to convert by clicking on them");
        return;
    }
    TfrmSaveThumbnail* dialog = frmSaveThumbnail();
    dialog->SetDirPath(Folder);
    dialog->LNumSelected->setText(QString("Files to save: %1").arg(selected));
    // The connection is held in a shared pointer so the lambda can cut itself on the first finish;
    // without this, each later finish of the same dialog would run the batch again.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(dialog, &QDialog::finished, this, [this, Folder, connection](int result) {
        disconnect(*connection);
        if (result == QDialog::Accepted)
            RunBatch(Folder);
    });
    // open() returns at once; the batch starts from the finished handler.
    dialog->open();
}

void TfrmThumbnails::RunBatch(const std::string& Folder)
{
    // A second accept while a batch saves is ignored.
    if (batch_.Running())
        return;
    TfrmSaveThumbnail* dialog = frmSaveThumbnail();
    const std::string outFolder = IncludeTrailingSlash(dialog->DirPath());
    std::vector<std::string> captions;
    // The selection is read again here, at accept time.
    for (int index : SLV2->SelectedIndexes())
        captions.push_back(SLV2->Row(index).Name);
    std::vector<TBatchItem> items = PlanThumbnailBatch(IncludeTrailingSlash(Folder), captions, outFolder,
                                                       dialog->ePrefix->text().toStdString(), dialog->FileType());
    // Each existing target is asked about before the batch starts; a No removes that item, so
    // batchTotal_ counts only the items to write.
    std::erase_if(items, [](const TBatchItem& item) {
        return item.Exists && MessageDlg("file " + item.Target + " already exists. Replace it?",
                                         TMsgDlgType::mtConfirmation, mbYesNo) != mrYes;
    });
    // Kept for EscapePressed, which ends a stopped batch itself.
    batchFolder_ = outFolder;
    batchTotal_ = static_cast<int>(items.size());
    SetPanel(spMessage, std::to_string(captions.size()) + " selected...");
    ProgressBar1->setRange(0, std::max<int>(static_cast<int>(items.size()), 1));
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    TThumbnailBatch::TEvents events;
    // items is copied into the lambda before it is moved to the batch. The bar shows items done:
    // at index 2 of 5 it reads 2 while the text says "3 of 5".
    events.OnProgress = [this, items, total = items.size()](int index) {
        ProgressBar1->setValue(index);
        SetPanel(spProgress, std::to_string(index + 1) + " of " + std::to_string(total) + " : " +
                                 NameOf(items[index].Source));
    };
    // The batch waits while this message is open, then goes on.
    events.OnReadError = [](const std::string& path, const std::string& reason) {
        ShowMessage(WithReason("Error reading " + path, reason));
    };
    events.OnWriteError = [](const std::string& text) { MessageDlg(text, TMsgDlgType::mtError, mbOK); };
    events.OnDone = [this, outFolder](bool completed) { BatchFinished(completed, outFolder); };
    batch_.Start(std::move(items), dialog->ThumbSize(), kThumbListColor, std::move(events));
}

void TfrmThumbnails::BatchFinished(bool Completed, const std::string& OutFolder)
{
    SetPanel(spMessage, "Done processing");
    EndBatch(Completed, OutFolder);
}

void TfrmThumbnails::EndBatch(bool Completed, const std::string& OutFolder)
{
    // A stopped batch of 7 that saved 3 leaves "3 of 7 thumbnails saved".
    ProgressBar1->hide();
    // A batch cut short says what it left.
    SetPanel(spProgress, Completed ? std::string()
                          : std::to_string(batch_.Saved()) + " of " + std::to_string(batchTotal_) +
                                " thumbnails saved");
    // When the output folder is the one shown, the list is refilled and its thumbnails reloaded,
    // so the new files appear.
    if (OutFolder == IncludeTrailingSlash(Folder())) {
        FillList();
        SortList();
        LoadThumbnails();
    }
    TMainListHost* host = MainListHost();
    // The main window's list is refilled too when it shows the output folder.
    if (host && OutFolder == IncludeTrailingSlash(host->Folder()))
        host->Refill();
}

} // namespace lumeno
