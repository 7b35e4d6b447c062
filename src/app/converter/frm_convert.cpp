/*
 * A window that converts one picture: the source is shown in the left pane, after a drop or again
 * on each show, and converted on a worker task into the format chosen in the combo. The written
 * file is read back and shown in the right pane. A convert click picks the target name, clears the
 * right pane and starts the task; ConvertDone, called at the hand-over, shows the result or the
 * error and asks the host to refresh the main list. SetConverting switches the toolbars, the gauge
 * and the Escape stop as one state, and the panes are placed by ConvertPaneLayout on every resize.
 */
#include "app/converter/frm_convert.h"

#include "app/common/file_deletion.h"
#include "app/common/file_types.h"
#include "app/common/list_drag.h"
#include "app/common/settings_store.h"
#include "app/common/window_holder.h"
#include "app/converter/convert_image.h"
#include "app/converter/convert_naming.h"
#include "app/converter/converter_host.h"
#include "app/converter/frm_gif_trans.h"
#include "controls/shell/dfs_gauge_attrs.h"
#include "controls/shell/dfs_status_bar.h"
#include "controls/shell/dfs_status_panel.h"
#include "controls/shell/dfs_status_panels.h"
#include "controls/shell/file_utils.h"
#include "imagelib/codec_options_scope.h"
#include "imagelib/pixel_graphic.h"
#include "imagelib/view/pg_image.h"
#include "platform/dialogs.h"
#include "platform/qt/asking_window.h"
#include "platform/qt/command_rows.h"
#include "platform/qt/form_show.h"
#include "platform/qt/wait_cursor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

namespace lumeno {

namespace {

// opMOSClick switches the title between these two captions.
constexpr const char* OriginalSizeCaption = "Morphel - Original Size Mode";
constexpr const char* ReSizeCaption = "Morphel - ReSize Mode";

bool FileExists(const std::string& Path)
{
    // With an error code an unreadable path counts as absent instead of throwing.
    std::error_code ec;
    return std::filesystem::exists(Path, ec);
}

TPGImage* NewView(QWidget* Parent, const char* Name)
{
    auto* view = new TPGImage(Parent);
    view->setObjectName(Name);
    // Both views centre their picture and start in sAlwaysKAR, the stretch mode SetBothStretch
    // restores when asked to keep the aspect.
    view->SetCenter(true);
    view->SetStretch(sAlwaysKAR);
    return view;
}

QMenu* NewMenu(QWidget* Parent, const char* Name)
{
    auto* menu = new QMenu(Parent);
    menu->setObjectName(Name);
    return menu;
}

} // namespace

TfrmConvert* frmConvert() { return HeldWindow<TfrmConvert>(); }

TConvertPaneLayout ConvertPaneLayout(int WindowWidth)
{
    // E.g. a width of 760 gives panes 374 wide and a source status panel of 377; widths under 12
    // give 0 and 3.
    const int half = std::max(0, WindowWidth / 2 - 6);
    return {half, half + 3};
}

TfrmConvert::~TfrmConvert() = default;

TfrmConvert::TfrmConvert(QWidget* Parent) : QWidget(Parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName("frmConvert");
    setWindowTitle(OriginalSizeCaption);
    resize(760, 480);

    BuildToolBars();
    BuildPanes();
    BuildMenus();

    SB1 = new TdfsStatusBar(this);
    SB1->setObjectName("SB1");
    SB1->Panels().Add();
    SB1->Panels().Add().SetWidth(200);
    FConvert.KeepOpen(this);
    // FormShow runs on every show, so the source is reloaded each time.
    OnFormShow(this, [this] { FormShow(); });

    auto* bars = new QHBoxLayout;
    bars->setContentsMargins(0, 0, 0, 0);
    bars->setSpacing(2);
    bars->addWidget(ToolBar1);
    bars->addWidget(tbJpeg);
    bars->addWidget(tbGif);
    bars->addStretch(1);
    auto* panes = new QWidget(this);
    panes->setObjectName("pnlPanes");
    // The panes have no layout; FormResize places them whenever the container resizes, which the
    // event filter reports.
    pnlLeft->setParent(panes);
    pnlRight->setParent(panes);
    panes->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bars);
    layout->addWidget(panes, 1);
    layout->addWidget(SB1);

    // FormCreate: the first type, the quality shown.
    cbFileType->setCurrentIndex(0);
    cbFileTypeChange();
    TrackBar1Change();
}

void TfrmConvert::BuildToolBars()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName("ToolBar1");
    ToolButton7 = new QToolButton(ToolBar1);
    ToolButton7->setObjectName("ToolButton7");
    ToolButton7->setText("Convert");
    ToolButton7->setToolTip("Convert Now!");
    ToolBar1->addWidget(ToolButton7);
    cbFileType = new QComboBox(ToolBar1);
    cbFileType->setObjectName("cbFileType");
    for (const char* item : ConverterFileTypes)
        cbFileType->addItem(item);
    int longest = 0;
    for (const char* item : ConverterFileTypes)
        longest = std::max(longest, cbFileType->fontMetrics().horizontalAdvance(item));
    // The 48 pixels leave room for the drop-down arrow beside the widest item.
    cbFileType->setMinimumWidth(longest + 48);
    ToolBar1->addWidget(cbFileType);
    tbOptions = new QToolButton(ToolBar1);
    tbOptions->setObjectName("tbOptions");
    tbOptions->setText("Options");
    tbOptions->setPopupMode(QToolButton::InstantPopup);
    ToolBar1->addWidget(tbOptions);

    tbJpeg = new QToolBar(this);
    tbJpeg->setObjectName("tbJpeg");
    tbJpeg->addWidget(new QLabel("Size", tbJpeg));
    TrackBar1 = new QSlider(Qt::Horizontal, tbJpeg);
    TrackBar1->setObjectName("TrackBar1");
    // The slider's value becomes the JPEG quality in StartConvert, so 10..100 is the quality
    // range.
    TrackBar1->setRange(10, 100);
    TrackBar1->setValue(100);
    TrackBar1->setFixedWidth(120);
    TrackBar1->setToolTip("JPG Compression Quality (left more compression, right more quality)");
    tbJpeg->addWidget(TrackBar1);
    tbJpeg->addWidget(new QLabel("Quality", tbJpeg));
    lPosition = new QLabel(tbJpeg);
    lPosition->setObjectName("lPosition");
    lPosition->setMinimumWidth(36);
    lPosition->setAlignment(Qt::AlignCenter);
    tbJpeg->addWidget(lPosition);

    tbGif = new QToolBar(this);
    tbGif->setObjectName("tbGif");
    cbInterlaced = new QCheckBox("Interlaced", tbGif);
    cbInterlaced->setObjectName("cbInterlaced");
    tbGif->addWidget(cbInterlaced);
    cbTransparent = new QCheckBox("Transparent", tbGif);
    cbTransparent->setObjectName("cbTransparent");
    tbGif->addWidget(cbTransparent);

    connect(ToolButton7, &QToolButton::clicked, this, &TfrmConvert::ToolButton7Click);
    connect(cbFileType, &QComboBox::currentIndexChanged, this, &TfrmConvert::cbFileTypeChange);
    connect(TrackBar1, &QSlider::valueChanged, this, &TfrmConvert::TrackBar1Change);
}

void TfrmConvert::BuildPanes()
{
    pnlLeft = new QFrame(this);
    pnlLeft->setObjectName("pnlLeft");
    pnlLeft->setFrameShape(QFrame::StyledPanel);
    pgLeft = NewView(pnlLeft, "pgLeft");
    // The source view asks nothing on read or save, and takes drops through this window's filter.
    pgLeft->SetReadWarningAction(pgwaIgnore);
    pgLeft->SetSaveColorResWarningAction(pgwaIgnore);
    pgLeft->setAcceptDrops(true);
    pgLeft->installEventFilter(this);
    // Drag events reach a scroll area's viewport, so the viewport is filtered as well as the view.
    pgLeft->viewport()->installEventFilter(this);
    pnlRight = new QFrame(this);
    pnlRight->setObjectName("pnlRight");
    pnlRight->setFrameShape(QFrame::StyledPanel);
    pgRight = NewView(pnlRight, "pgRight");
    for (QFrame* pane : {pnlLeft, pnlRight}) {
        auto* inner = new QVBoxLayout(pane);
        inner->setContentsMargins(2, 2, 2, 2);
        inner->addWidget(pane == pnlLeft ? pgLeft : pgRight);
    }
}

std::vector<TCommand> TfrmConvert::CommandTable()
{
    using C = TfrmConvert;
    // Wraps a member handler as a callable with no arguments for the command table.
    const auto on = [this](void (C::*Routine)()) { return [this, Routine] { (this->*Routine)(); }; };
    // Enables the right-pane commands only while a converted picture is shown; pmRightPopup
    // evaluates it.
    const auto converted = [this] { return !pgRight->GetEmpty(); };
    // The toggles flip their own check before the handlers look at it.
    return {
        {"opMOS", "pmOptions", "Maintain Original Size", {}, on(&C::opMOSClick), cfChecked},
        {"AutoSharpenwhenResizing1", "pmOptions", "Auto Sharpen when Resizing", {}, {}, cfChecked},
        {"SizeToFit1", "pmOptions", "Size To Fit", {}, on(&C::SizeToFit1Click), cfChecked},
        {"ImageProperties1", "pmLeft", "Image Properties", {}, on(&C::ImagePropertiesLeftClick)},
        {"CurrentDisplaySize1", "pmLeft", "Current Display Size", {}, on(&C::CurrentDisplaySizeClick)},
        {"ImageProperties2", "pmRight", "Image Properties", {}, on(&C::ImagePropertiesRightClick), cfNone, converted},
        {"DeleteConvertedFile1", "pmRight", "Delete Converted File", {}, on(&C::DeleteConvertedFileClick), cfNone,
         converted},
        {"StopConvert", "", "", Qt::Key_Escape, on(&C::StopConvert), cfDisabled},
    };
}

void TfrmConvert::BuildMenus()
{
    pmOptions = NewMenu(this, "pmOptions");
    pmLeft = NewMenu(this, "pmLeft");
    pmRight = NewMenu(this, "pmRight");
    // The menu names in the table must match these keys for the commands to land in their menus.
    FCommands = std::make_unique<TCommands>(
        *this, CommandTable(),
        std::map<std::string, QWidget*>{{"pmOptions", pmOptions}, {"pmLeft", pmLeft}, {"pmRight", pmRight}});
    // The lookups need the table's exact names.
    opMOS = FCommands->Action("opMOS");
    AutoSharpenwhenResizing1 = FCommands->Action("AutoSharpenwhenResizing1");
    SizeToFit1 = FCommands->Action("SizeToFit1");
    ImageProperties1 = FCommands->Action("ImageProperties1");
    CurrentDisplaySize1 = FCommands->Action("CurrentDisplaySize1");
    ImageProperties2 = FCommands->Action("ImageProperties2");
    DeleteConvertedFile1 = FCommands->Action("DeleteConvertedFile1");
    tbOptions->setMenu(pmOptions);
    connect(pmRight, &QMenu::aboutToShow, this, &TfrmConvert::pmRightPopup);

    for (TPGImage* view : {pgLeft, pgRight}) {
        QMenu* menu = view == pgLeft ? pmLeft : pmRight;
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        // Each view opens its own menu at the click point, in screen coordinates.
        connect(view, &QWidget::customContextMenuRequested, menu,
                [view, menu](const QPoint& Pos) { menu->popup(view->mapToGlobal(Pos)); });
    }
}

void TfrmConvert::FormShow()
{
    // Reloading also stops any running conversion and clears the right pane.
    if (!FSourceFileName.empty())
        LoadSourceFile(FSourceFileName);
}

void TfrmConvert::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    FormResize();
}

void TfrmConvert::FormResize()
{
    const TConvertPaneLayout layout = ConvertPaneLayout(width());
    QWidget* panes = pnlLeft->parentWidget();
    const int h = panes->height();
    pnlLeft->setGeometry(0, 0, layout.Half, h);
    // The right pane is aligned to the container's right edge, so any odd pixels form the gap in
    // the middle.
    pnlRight->setGeometry(panes->width() - layout.Half, 0, layout.Half, h);
    SB1->Panels()[spSource].SetWidth(layout.StatusPanel0);
}

bool TfrmConvert::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == pnlLeft->parentWidget()) {
        if (Event->type() == QEvent::Resize)
            FormResize();
        // The resize still goes on to the container.
        return false;
    }
    if (Event->type() == QEvent::DragEnter || Event->type() == QEvent::DragMove) {
        auto* drag = static_cast<QDropEvent*>(Event);
        // Drags are taken only when they carry files and no conversion runs; otherwise they reach
        // the base filter and are not accepted.
        if (CarriesListDrag(drag->mimeData()) && !FConvert.Running()) {
            drag->acceptProposedAction();
            return true;
        }
    } else if (Event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(Event);
        // A drop arrives only after an accepted drag, so it is taken as it comes.
        drop->acceptProposedAction();
        pgLeftDragDrop(drop->mimeData());
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

void TfrmConvert::ClearConverted()
{
    pgRight->SetPixelGraphic(nullptr);
    SB1->Panels()[spConverted].SetText("");
    FConvertedFileName.clear();
}

void TfrmConvert::LoadSourceFile(const std::string& Name)
{
    // The running conversion is stopped before the source changes.
    StopConvert();
    // The name is kept even when loading fails, so the next show tries it again.
    FSourceFileName = Name;
    ClearConverted();
    try {
        pgLeft->LoadFromFile(Name);
    } catch (const std::exception& e) {
        SB1->Panels()[spSource].SetText("");
        MessageDlg(e.what(), TMsgDlgType::mtError, mbOK);
        return;
    }
    SB1->Panels()[spSource].SetText(FileSizeKText(Name, GetFileSizeByName(Name)));
}

void TfrmConvert::ToolButton7Click()
{
    // Nothing to convert, or a conversion already running.
    if (pgLeft->GetEmpty() || FConvert.Running())
        return;
    const std::string ext = ConverterExtension(cbFileType->currentIndex());
    // E.g. source /p/pic.bmp with the JPG item gives /p/pic.jpg, or /p/!pic.jpg when the user
    // refuses to overwrite.
    const std::string target =
        ChooseConvertTarget(ConvertTargetName(FSourceFileName, ext), FileExists, [](const std::string& t) {
            return MessageDlg(t + " exists. Overwrite?", TMsgDlgType::mtConfirmation, mbYesNo) == mrYes;
        });
    // Clearing before the start keeps a stale result from showing beside the new conversion.
    ClearConverted();
    StartConvert(target);
}

TConvertOptions TfrmConvert::ReadOptions() const
{
    TConvertOptions options;
    options.Extension = ConverterExtension(cbFileType->currentIndex());
    options.MaintainOriginalSize = opMOS->isChecked();
    options.AutoSharpen = AutoSharpenwhenResizing1->isChecked();
    // The source's display size, used as the target size when the original size is not kept.
    options.Width = pgLeft->GetPicBox()->width();
    options.Height = pgLeft->GetPicBox()->height();
    options.Interlaced = cbInterlaced->isChecked();
    options.Transparent = cbTransparent->isChecked();
    return options;
}

// Asked from the worker: the pick itself runs on the main thread while the
// worker waits, and its answer outlives a worker that was stopped meanwhile.
TTransparentPicker TfrmConvert::Picker() const
{
    // An installed FPicker wins; otherwise the GIF transparency window picks.
    TTransparentPicker pick = FPicker;
    if (!pick)
        pick = [](TPixelGraphic& Reduced) {
            return frmGIFTrans()->Pick(Reduced);
        };
    return pick;
}

void TfrmConvert::StartConvert(const std::string& Target)
{
    const TConvertOptions options = ReadOptions();
    // The quality goes into the codec options in force before they are bound to the worker at
    // Start, and it stays set after the conversion.
    if (options.Extension == "jpg") {
        TCodecOptions codec = CodecOptions();
        codec.JPEGQuality = static_cast<std::uint8_t>(TrackBar1->value());
        SetCodecOptions(codec);
    }
    // The worker converts a copy, so pgLeft's picture is never touched off the main thread.
    auto source = std::make_shared<TPixelGraphic>();
    source->Assign(pgLeft->GetPixelGraphic());
    source->SetSaveColorResWarningAction(pgwaIgnore);
    // The written file is read back on the worker too.
    auto written = std::make_shared<std::unique_ptr<TPixelGraphic>>(std::make_unique<TPixelGraphic>());
    (*written)->SetReadWarningAction(pgwaIgnore);
    (*written)->SetFillColor(pgRight->GetBackGroundColor());
    SetConverting(true);
    auto convert = [source, written, Target, options, pick = Picker()](TWorkerTask::TProgress& progress) {
        source->SetOnProgress(
            [&progress](TObject*, int step, int max, bool&) { progress.Report(step, max); });
        ConvertImage(*source, Target, options, [&progress, pick](TPixelGraphic& reduced) {
            auto color = std::make_shared<std::optional<TColor>>();
            // The answer travels back in a shared optional, which stays empty when no colour is
            // picked.
            progress.Synchronize([pick, color, &reduced] { *color = pick(reduced); });
            return *color;
        });
        (*written)->LoadFromFile(Target);
    };
    FConvert.Start(
        WithCodecOptions(CodecOptions(), std::move(convert)),
        [this](int percent) { SB1->Panels()[spConverted].GaugeAttrs().SetPosition(percent); },
        [this, Target, written](std::exception_ptr error) {
            ConvertDone(Target, std::move(*written), error);
        });
}

void TfrmConvert::ConvertDone(const std::string& Target, std::unique_ptr<TPixelGraphic> Written,
                              std::exception_ptr Error)
{
    // The window is usable again before any error message shows.
    SetConverting(false);
    if (Error) {
        try {
            std::rethrow_exception(Error);
        } catch (const std::exception& e) {
            // The outcome comes from the worker's hand-over, not from an event of ours.
            const TAskingWindow asking(this);
            MessageDlg(e.what(), TMsgDlgType::mtError, mbOK);
        }
        return;
    }
    // The right view takes over the picture read back on the worker.
    pgRight->SetPixelGraphic(std::move(Written), Target);
    FConvertedFileName = Target;
    SB1->Panels()[spConverted].SetText(FileSizeKText(Target, GetFileSizeByName(Target)));
    // The host refreshes the main list so the new file appears there.
    if (FHost)
        FHost->Update1Click();
}

void TfrmConvert::StopConvert()
{
    FConvert.Stop();
    SetConverting(false);
}

void TfrmConvert::SetConverting(bool Converting)
{
    // The converted panel is a gauge only while converting, and its position is reset both ways.
    SB1->Panels()[spConverted].SetPanelType(Converting ? sptGauge : sptNormal);
    SB1->Panels()[spConverted].GaugeAttrs().SetPosition(0);
    for (QWidget* bar :
         {static_cast<QWidget*>(ToolBar1), static_cast<QWidget*>(tbJpeg), static_cast<QWidget*>(tbGif)})
        bar->setEnabled(!Converting);
    // Escape is active only while a conversion runs.
    FCommands->Action("StopConvert")->setEnabled(Converting);
}

void TfrmConvert::cbFileTypeChange()
{
    const int item = cbFileType->currentIndex();
    // The quality bar shows only for the JPG item, the GIF options only for the GIF item.
    tbJpeg->setVisible(item == ConverterJPGItem);
    tbGif->setVisible(item == ConverterGIFItem);
}

void TfrmConvert::TrackBar1Change() { lPosition->setText(QString::number(TrackBar1->value())); }

void TfrmConvert::SetBothStretch(bool KeepAspect)
{
    pgLeft->SetStretch(KeepAspect ? sAlwaysKAR : sNeverKAR);
    pgRight->SetStretch(KeepAspect ? sAlwaysKAR : sNeverKAR);
}

void TfrmConvert::opMOSClick()
{
    if (opMOS->isChecked()) {
        setWindowTitle(OriginalSizeCaption);
        return;
    }
    // Resizing needs the fitted display size, so Size To Fit is turned on and both views keep the
    // aspect.
    setWindowTitle(ReSizeCaption);
    SizeToFit1->setChecked(true);
    SetBothStretch(true);
}

// Checked keeps the aspect in both views; unchecked stretches them to their panes.
void TfrmConvert::SizeToFit1Click() { SetBothStretch(SizeToFit1->isChecked()); }

void TfrmConvert::CurrentDisplaySizeClick()
{
    const TPicBox* box = pgLeft->GetPicBox();
    // The size of the source's picture box, the same size ReadOptions passes as the target size.
    ShowMessage(std::to_string(box->width()) + "X" + std::to_string(box->height()));
}

void TfrmConvert::ImagePropertiesLeftClick()
{
    if (!pgLeft->GetEmpty() && FHost)
        FHost->ShowImageProperties(FSourceFileName);
}

void TfrmConvert::ImagePropertiesRightClick()
{
    if (!pgRight->GetEmpty() && FHost)
        FHost->ShowImageProperties(FConvertedFileName);
}

void TfrmConvert::pmRightPopup()
{
    FCommands->Update();
}

bool TfrmConvert::RemoveConverted()
{
    // The deletion mode comes from the settings: 1, or 0 for any other stored value.
    return DeleteFileAsSet(FConvertedFileName, TSettingsStore().ReadDeleteMode());
}

void TfrmConvert::DeleteConvertedFileClick()
{
    if (FConvertedFileName.empty())
        return;
    // The question is asked only when the settings ask for confirmation.
    if (TSettingsStore().ReadConfirmDeletions() &&
        MessageDlg("Delete file " + FConvertedFileName + "?", TMsgDlgType::mtConfirmation, mbYesNo) != mrYes)
        return;
    {
        // The wait cursor lasts only for the deletion; on failure the right pane keeps its
        // picture.
        TWaitCursor wait;
        if (!RemoveConverted())
            return;
    }
    ClearConverted();
    if (FHost)
        FHost->Update1Click();
}

void TfrmConvert::pgLeftDragDrop(const QMimeData* Data)
{
    const std::optional<TListDrag> drag = DecodeListDrag(Data);
    // Only a drag with exactly one file is taken; more are ignored without a message.
    if (!drag || drag->Names.size() != 1)
        return;
    const std::string path = drag->Paths().front();
    if (!IsPictureFile(path)) {
        ShowMessage("Can't convert " + path);
        return;
    }
    LoadSourceFile(path);
}

} // namespace lumeno
