// The file mover's window: building it, its list, and the preview pane.

#include "app/files/f_select_files.h"

#include "app/common/file_rows.h"
#include "app/common/file_types.h"
#include "app/common/list_columns.h"
#include "app/common/main_list_host.h"
#include "app/common/name_cells.h"
#include "app/common/view_fit.h"
#include "app/common/window_holder.h"
#include "controls/media/aled.h"
#include "controls/media/dcavi_play.h"
#include "controls/media/gif_image.h"
#include "controls/shell/change_notify.h"
#include "controls/shell/dfs_status_bar.h"
#include "controls/shell/dfs_status_panel.h"
#include "controls/shell/dfs_status_panels.h"
#include "controls/shell/file_utils.h"
#include "controls/shell/system_tree_view.h"
#include "imagelib/pixel_graphic.h"
#include "imagelib/view/pg_image.h"
#include "platform/exception.h"
#include "platform/number_text.h"
#include "platform/path_text.h"
#include "platform/qt/form_show.h"
#include "platform/qt/name_text.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lumeno {

namespace {

// Side of the preview box in pixels. GIF and metafile viewers start at this size before they are
// fitted. The panel's minimum adds 8 pixels for a 4-pixel margin on each side.
constexpr int PreviewBox = 145;
// Used only when no main list host exists to supply its own mask.
constexpr const char* AllImagesMask = "*.jpg;*.gif;*.bmp;*.ico;*.wmf;*.avi;*.pcx;*.png;*.tga;*.tif;";

} // namespace

TfSelectFiles* fSelectFiles() { return HeldWindow<TfSelectFiles>(); }

// Opens as a separate top-level window that stays above other windows.
TfSelectFiles::TfSelectFiles(QWidget* Parent) : QWidget(Parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName("fSelectFiles");
    setWindowTitle("File Manager");
    resize(900, 560);

    STV4 = new TdfsSystemTreeView(this);
    STV4->setObjectName("STV4");
    SLV4 = new QTreeWidget(this);
    SLV4->setObjectName("SLV4");
    SLV4->setColumnCount(4);
    SLV4->setHeaderLabels({"Name", "Size (KB)", "Type", "Modified"});
    SLV4->setRootIsDecorated(false);
    SLV4->setSelectionMode(QAbstractItemView::ExtendedSelection);
    SLV4->setSelectionBehavior(QAbstractItemView::SelectRows);
    SLV4->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SLV4->setContextMenuPolicy(Qt::CustomContextMenu);
    SLV4->header()->setSectionsClickable(true);
    // The name takes the room the others leave: the pane is narrow beside
    // the preview, and a date cut short says nothing.
    SLV4->header()->setStretchLastSection(false);
    SLV4->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    SLV4->setColumnWidth(1, 70);
    SLV4->setColumnWidth(2, 45);

    // The notifier reports size changes through OnChange.
    ChangeNotify1 = std::make_unique<TChangeNotify>();
    ChangeNotify1->SetWatchFor({noSize});
    ChangeNotify1->OnChange = [this](TObject*) { ChangeNotify1Change(); };
    // The timer is single-shot, so each start leads to exactly one ChangeNotify1Change call 100 ms
    // later.
    FHeldChange.setSingleShot(true);
    FHeldChange.setInterval(100);
    connect(&FHeldChange, &QTimer::timeout, this, &TfSelectFiles::ChangeNotify1Change);

    // These calls must come before the code below: BuildPreview creates pnlPreview and AutoUpdate,
    // and BuildStatusBar creates StatusBar1, and the splitter, the layout and the connects all use
    // them.
    BuildToolBar();
    BuildPopups();
    BuildPreview();
    BuildStatusBar();

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(STV4);
    split->addWidget(SLV4);
    // Adds the side widget that BuildPreview made as pnlPreview's parent, which carries the
    // preview, the name and the check boxes.
    split->addWidget(pnlPreview->parentWidget());
    // Any extra width goes to the list pane.
    split->setStretchFactor(1, 1);
    split->setSizes({200, 470, 290});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(split, 1);
    layout->addWidget(StatusBar1);

    // Changes to the tree are ignored while FSettingFolder is set, so moving the tree from code
    // does not run STV4Change.
    connect(STV4, &TdfsCustomSystemTreeView::OnChange, this, [this](QTreeWidgetItem*) {
        if (!FSettingFolder)
            STV4Change(STV4->Selection());
    });
    connect(SLV4, &QTreeWidget::itemSelectionChanged, this, &TfSelectFiles::SLV4Change);
    connect(SLV4, &QTreeWidget::itemDoubleClicked, this, [this] { LargeViewClick(); });
    connect(SLV4->header(), &QHeaderView::sectionClicked, this, &TfSelectFiles::SLV4ColumnClick);
    // The menu's items are refreshed before it opens. The click point arrives in viewport
    // coordinates and is mapped to the screen.
    connect(SLV4, &QWidget::customContextMenuRequested, this, [this](const QPoint& Pos) {
        PopupMenu1Popup();
        PopupMenu1->popup(SLV4->viewport()->mapToGlobal(Pos));
    });
    connect(AutoUpdate, &QCheckBox::clicked, this, &TfSelectFiles::AutoUpdateClick);
    OnFormShow(this, [this] { FormShow(); });
}

TfSelectFiles::~TfSelectFiles()
{
    // Turned off first, while the window is still whole, because the OnChange lambda captures
    // this.
    ChangeNotify1->SetEnabled(false);
}

// Four viewers share pnlPreview, one for each kind of file. HideViewers hides all of them, and
// ShowPreview shows the one that suits the file.
void TfSelectFiles::BuildPreview()
{
    auto* side = new QWidget(this);
    pnlPreview = new QFrame(side);
    pnlPreview->setObjectName("pnlPreview");
    pnlPreview->setFrameShape(QFrame::StyledPanel);
    pnlPreview->setMinimumSize(PreviewBox + 8, PreviewBox + 8);
    Image1 = new QLabel(pnlPreview);
    Image1->setObjectName("Image1");
    // The pixmap is stretched to whatever geometry ShowPreview gives the label after PreviewFit.
    Image1->setScaledContents(true);
    GIFImage1 = new TGIFImage(pnlPreview);
    GIFImage1->setObjectName("GIFImage1");
    GIFImage1->SetCenter(true);
    GIFImage1->SetStretch(true);
    AVIPlay1 = new TDCAVIPlay(pnlPreview);
    AVIPlay1->setObjectName("AVIPlay1");
    // Sized into the preview box, never to the clip's own frame.
    AVIPlay1->SetAutoSize(false);
    AVIPlay1->SetStretch(true);
    AVIPlay1->SetColor(Qt::black);
    PGImage1 = new TPGImage(pnlPreview);
    PGImage1->setObjectName("PGImage1");
    PGImage1->SetCenter(true);
    PGImage1->SetStretch(sAlwaysKAR);
    HideViewers();

    pnlName = new QLabel(side);
    pnlName->setObjectName("pnlName");
    pnlName->setAlignment(Qt::AlignCenter);
    // A long name is cut, never widens the pane over the list.
    pnlName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    AutoPreview = new QCheckBox("Auto Preview", side);
    AutoPreview->setObjectName("AutoPreview");
    AutoPreview->setChecked(true);
    AutoUpdate = new QCheckBox("Auto Update", side);
    AutoUpdate->setObjectName("AutoUpdate");
    btnHelp = new QPushButton("Help", side);
    btnHelp->setObjectName("btnHelp");
    connect(btnHelp, &QPushButton::clicked, this, &TfSelectFiles::btnHelpClick);

    auto* checks = new QHBoxLayout;
    checks->addWidget(AutoPreview);
    checks->addWidget(AutoUpdate);
    checks->addStretch(1);
    checks->addWidget(btnHelp);
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(pnlPreview, 1);
    layout->addWidget(pnlName);
    layout->addLayout(checks);
}

void TfSelectFiles::BuildStatusBar()
{
    StatusBar1 = new TdfsStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    // Panel indexes are what spLamp, spCount, spSize and spPicture look up, so the order of the
    // widths matters. The two middle panels are centred.
    const int widths[] = {25, 80, 60, 50};
    for (int i = 0; i < 4; ++i) {
        TdfsStatusPanel& panel = StatusBar1->Panels().Add();
        panel.SetWidth(widths[i]);
        if (i == 1 || i == 2)
            panel.SetAlignment(taCenter);
    }
    // The LED is a child of the status bar rather than the content of a panel. PlaceLed moves it
    // over the lamp panel.
    ALed1 = new TALed(StatusBar1);
    ALed1->setObjectName("ALed1");
    ALed1->SetTrueColor(clRed);
    ALed1->SetFalseColor(clMaroon);
    ALed1->SetBlink(false);
}

void TfSelectFiles::PlaceLed()
{
    // The LED is a square 4 pixels smaller than the panel's shorter side and is centred in the
    // panel. A 25 x 20 panel gives a 16-pixel LED. Nothing moves while the panel is too small, for
    // example before the first layout.
    const QRect panel = StatusBar1->PanelRect(spLamp);
    const int side = std::min(panel.width(), panel.height()) - 4;
    if (side > 0)
        ALed1->setGeometry(panel.center().x() - side / 2, panel.center().y() - side / 2, side, side);
}

// The panel's rectangle moves with the window, so the LED is placed again after every resize.
void TfSelectFiles::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    PlaceLed();
}

std::string TfSelectFiles::MainMask() const
{
    TMainListHost* host = MainListHost();
    return host ? host->Mask() : AllImagesMask;
}

std::vector<std::string> TfSelectFiles::Captions() const
{
    std::vector<std::string> captions;
    for (int i = 0; i < SLV4->topLevelItemCount(); ++i)
        captions.push_back(NameCell(*SLV4->topLevelItem(i), 0));
    return captions;
}

std::vector<std::string> TfSelectFiles::SelectedCaptions() const
{
    std::vector<std::string> captions;
    for (int i = 0; i < SLV4->topLevelItemCount(); ++i)
        if (SLV4->topLevelItem(i)->isSelected())
            captions.push_back(NameCell(*SLV4->topLevelItem(i), 0));
    return captions;
}

void TfSelectFiles::SelectCaptions(const std::vector<std::string>& Wanted)
{
    SLV4->clearSelection();
    // A set is used for lookup, so duplicate wanted names count once.
    const std::set<std::string> wanted(Wanted.begin(), Wanted.end());
    QTreeWidgetItem* last = nullptr;
    for (int i = 0; i < SLV4->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = SLV4->topLevelItem(i);
        // Every matching row is selected. The last match becomes the current item and is scrolled
        // into view, and NoUpdate keeps that step from changing the selection.
        if (wanted.count(NameCell(*item, 0))) {
            item->setSelected(true);
            last = item;
        }
    }
    if (last) {
        SLV4->setCurrentItem(last, 0, QItemSelectionModel::NoUpdate);
        SLV4->scrollToItem(last);
    }
}

// Returns how many rows are selected. Caption is written only when exactly one row is selected and
// is left untouched otherwise.
int TfSelectFiles::SingleSelected(std::string& Caption) const
{
    const std::vector<std::string> selected = SelectedCaptions();
    if (selected.size() == 1)
        Caption = selected.front();
    return static_cast<int>(selected.size());
}

void TfSelectFiles::FillSLV4()
{
    const std::vector<TFileRow> rows = ListFolderFiles(FSourceFolder, MainMask());
    // Signals stay blocked while the list is cleared and refilled, so itemSelectionChanged does
    // not run SLV4Change for the rows that vanish.
    const QSignalBlocker quiet(SLV4);
    SLV4->clear();
    QList<QTreeWidgetItem*> items;
    // SortOrder returns row indexes in display order, and the rows themselves stay in the order
    // they were listed.
    for (const int index : SortOrder(rows, FSortColumn, FAscending)) {
        const TFileRow& row = rows[std::size_t(index)];
        auto* item = new QTreeWidgetItem;
        SetNameCell(*item, 0, row.Name);
        item->setText(1, QString::number(row.SizeKB));
        item->setText(2, QString::fromStdString(row.Type));
        item->setText(3, QString::fromStdString(FileTimeText(row.Time)));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        items.append(item);
    }
    SLV4->addTopLevelItems(items);
    // Widens the Modified column so that no date is cut short.
    WidenColumnToTexts(*SLV4, 3);
    StatusBar1->Panels()[spCount].SetText(std::to_string(rows.size()) + " files");
}

void TfSelectFiles::RebuildNameList() { FNameList = NameListOf(FSourceFolder, MainMask()); }

void TfSelectFiles::HideViewers()
{
    // Playback and animation stop before the viewers are hidden, so nothing keeps running out of
    // sight.
    AVIPlay1->SetActive(false);
    AVIPlay1->hide();
    GIFImage1->SetAnimate(false);
    GIFImage1->hide();
    Image1->hide();
    PGImage1->hide();
}

void TfSelectFiles::ClearPreview()
{
    // Unlike HideViewers, this also closes the clip and forgets the last preview and its path.
    AVIPlay1->Stop();
    AVIPlay1->Close();
    HideViewers();
    Image1->clear();
    pnlName->clear();
    StatusBar1->Panels()[spSize].SetText("");
    StatusBar1->Panels()[spPicture].SetText("");
    FLastPreviewed.clear();
    FPreviewPath.clear();
}

void TfSelectFiles::Preview(const std::string& Caption)
{
    const std::string path = JoinPath(FSourceFolder, Caption);
    FPreviewPath = path;
    StatusBar1->Panels()[spSize].SetText(SizeText(GetFileSizeByName(path)));
    ALed1->SetValue(true);
    pnlName->setText("Loading...");
    // Loading blocks the event loop, so the label is repainted now to show "Loading..." during the
    // load.
    pnlName->repaint();
    try {
        ShowPreview(path);
    } catch (const std::exception& e) {
        // A failed load is reported, and the LED and the name are still reset below.
        Tell(WithReason("Error reading image file", e.what()));
    }
    ALed1->SetValue(false);
    pnlName->setText(NameText(Caption));
}

// Picks a viewer by file type and loads the file into it, then writes the picture's own size, not
// the size shown, to the status bar. A 640 x 480 picture shows " (640 x 480)".
void TfSelectFiles::ShowPreview(const std::string& Path)
{
    AVIPlay1->Stop();
    AVIPlay1->Close();
    HideViewers();
    const TFileType type = FileTypeOf(Path);
    FExtension = FileTypeName(type);
    const int paneW = pnlPreview->width(), paneH = pnlPreview->height();
    QSize shown;
    QWidget* viewer = nullptr;
    if (type == TFileType::ftAVI) {
        AVIPlay1->SetFileName(Path);
        // The clip is placed at the 4-pixel margin and sized by ShrinkAviSize, while the size
        // reported stays the clip's own frame size.
        AVIPlay1->setGeometry(QRect(QPoint(4, 4), ShrinkAviSize({AVIPlay1->FrameWidth(), AVIPlay1->FrameHeight()})));
        shown = {AVIPlay1->FrameWidth(), AVIPlay1->FrameHeight()};
        viewer = AVIPlay1;
    } else if (type == TFileType::ftGIF) {
        // The viewer gets the standard box before loading, then the size PreviewFit computes from
        // the pane and the picture.
        GIFImage1->setGeometry(4, 4, PreviewBox, PreviewBox);
        GIFImage1->LoadFromFile(Path);
        shown = GIFImage1->PictureSize();
        const TPreviewSize fit = PreviewFit(paneW, paneH, shown.width(), shown.height());
        GIFImage1->setGeometry(4, 4, fit.Width, fit.Height);
        viewer = GIFImage1;
    } else if (type == TFileType::ftWMF || type == TFileType::ftICO) {
        // Icons and metafiles are converted through TPixelGraphic into a QImage that the scaled
        // label shows.
        Image1->setGeometry(4, 4, PreviewBox, PreviewBox);
        TPixelGraphic picture;
        picture.LoadFromFile(Path);
        QImage image;
        picture.AssignToGraphic(image);
        Image1->setPixmap(QPixmap::fromImage(image));
        shown = image.size();
        const TPreviewSize fit = PreviewFit(paneW, paneH, shown.width(), shown.height());
        Image1->setGeometry(4, 4, fit.Width, fit.Height);
        viewer = Image1;
    } else {
        // Any other type fills the pane minus the margins, at least 1 x 1 so that a collapsed pane
        // gives no negative size. PGImage1 keeps the aspect ratio itself.
        PGImage1->setGeometry(4, 4, std::max(paneW - 8, 1), std::max(paneH - 8, 1));
        PGImage1->LoadFromFile(Path);
        shown = {PGImage1->GetPixelGraphicWidth(), PGImage1->GetPixelGraphicHeight()};
        viewer = PGImage1;
    }
    // Playback and animation start only after the viewer is visible.
    viewer->show();
    if (type == TFileType::ftAVI)
        AVIPlay1->SetActive(true);
    if (type == TFileType::ftGIF)
        GIFImage1->SetAnimate(GIFImage1->FrameCount() > 1);
    StatusBar1->Panels()[spPicture].SetText(" (" + std::to_string(shown.width()) + " x " +
                                            std::to_string(shown.height()) + ")");
}

} // namespace lumeno
