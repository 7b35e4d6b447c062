/*
 * Implements the image editor window: a picture view with a status bar, menus built from a command
 * table, a toolbar and a set of owned option dialogs. Every menu and toolbar command goes through
 * RunCommand, which refuses it while any child dialog is visible and otherwise runs it inside
 * Safely, where a std::exception becomes a message. Edits go through ChangeImage or ReplaceImage,
 * which push the previous picture onto FUndo and refresh the Undo item. Progress is shown in a
 * throttled status bar gauge, and window geometry is read from settings on construction and
 * written back on destruction.
 */
#include "app/editor/frm_acquire.h"

#include "app/common/help.h"
#include "app/common/settings_store.h"
#include "app/common/window_holder.h"
#include "app/editor/edit_ops.h"
#include "app/editor/editor_host.h"
#include "app/editor/editor_icons.h"
#include "app/editor/f_rotate.h"
#include "app/editor/frm_barrel.h"
#include "app/editor/frm_border.h"
#include "app/editor/frm_color_rez.h"
#include "app/editor/frm_file_save_options.h"
#include "app/editor/frm_gaussian_blur.h"
#include "app/editor/frm_new_efx.h"
#include "app/editor/frm_red_eye_reduction.h"
#include "app/editor/frm_resize.h"
#include "app/editor/list_drop.h"
#include "app/effects/frames.h"
#include "controls/shell/dfs_gauge_attrs.h"
#include "controls/shell/dfs_status_bar.h"
#include "controls/shell/dfs_status_panel.h"
#include "controls/shell/dfs_status_panels.h"
#include "imagelib/pg_globals.h"
#include "imagelib/pixel_graphic.h"
#include "imagelib/view/bcg_filter_dialog.h"
#include "imagelib/view/blur_filter_dialog.h"
#include "imagelib/view/cmy_filter_dialog.h"
#include "imagelib/view/contour_filter_dialog.h"
#include "imagelib/view/detail_filter_dialog.h"
#include "imagelib/view/gray_scale_filter_dialog.h"
#include "imagelib/view/hls_filter_dialog.h"
#include "imagelib/view/hsv_filter_dialog.h"
#include "imagelib/view/negative_filter_dialog.h"
#include "imagelib/view/pg_image.h"
#include "imagelib/view/pg_open_dialog.h"
#include "imagelib/view/pg_save_dialog.h"
#include "imagelib/view/pic_box.h"
#include "imagelib/view/rgb_filter_dialog.h"
#include "imagelib/view/sharpen_filter_dialog.h"
#include "imagelib/view/smooth_filter_dialog.h"
#include "imagelib/view/ycbcr_filter_dialog.h"
#include "platform/dialogs.h"
#include "platform/qt/asking_window.h"
#include "platform/qt/command_rows.h"
#include "platform/qt/form_show.h"
#include "platform/qt/wait_cursor.h"

#include <QAction>
#include <QDateTime>
#include <QDialog>
#include <QMenuBar>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace lumeno {

namespace {

using E = TfrmAcquire;

// Setting keys for left, top, width and height. The defaults below are in the same order and are
// used when a key is missing or unparsable.
const char* const GeometryNames[4] = {"AcquireLeft", "AcquireTop", "AcquireWidth", "AcquireHeight"};
const char* const GeometryDefaults[4] = {"50", "50", "600", "400"};

} // namespace

std::vector<TCommand> TfrmAcquire::CommandTable()
{
    // A command is refused while a dialog is open; Tag picks among the
    // commands one handler serves.
    const auto run = [this](void (E::*Handler)(), int Tag = 0) {
        return [this, Handler, Tag] {
            FPendingTag = Tag;
            RunCommand(Handler);
        };
    };
    // Given to Select1 and Acquire1 as a check that asks EditorHost whether TWAIN is present.
    const auto twain = [] { return EditorHost().TwainPresent(); };
    // Each entry gives a name used by Action, a menu path, a caption, a shortcut and a closure.
    // The Escape entry calls StopSave directly rather than through RunCommand, so it works while a
    // dialog is open. It starts disabled until SetSaving turns it on.
    return {
        {"Open1", "File", "&Open...", {}, run(&E::Open1Click)},
        {"SaveAs1", "File", "Save &As...", {}, run(&E::SaveAs1Click)},
        {"SaveOptions1", "File", "Save O&ptions...", {}, run(&E::SaveOptions1Click)},
        {"Select1", "File", "&Select...", {}, run(&E::Select1Click), cfNone, twain},
        {"Acquire1", "File", "Ac&quire...", {}, run(&E::Acquire1Click), cfNone, twain},
        {"Print1", "File", "&Print", {}, run(&E::Print1Click)},
        {"Close1", "File", "&Close", {}, run(&E::Close1Click)},
        {"Undo1", "Edit", "Undo", {}, run(&E::Undo1Click)},
        {"Rotate1801", "Image/Rotate", "180 Degrees", {}, run(&E::Rotate1801Click)},
        {"Rotate90CW1", "Image/Rotate", "90 Degrees CW", {}, run(&E::Rotate90CW1Click)},
        {"Rotate90CCW1", "Image/Rotate", "90 Degrees CCW", {}, run(&E::Rotate90CCW1Click)},
        {"Arbitrary1", "Image/Rotate", "Arbitrary...", {}, run(&E::Arbitrary1Click)},
        {"FlipHorizontal1", "Image/Rotate", "Flip Horizontal", {}, run(&E::FlipHorizontal1Click)},
        {"FlipVertical1", "Image/Rotate", "Flip Vertical", {}, run(&E::FlipVertical1Click)},
        {"Crop1", "Image", "Crop", {}, run(&E::Crop1Click)},
        {"DropShadow1", "Image/Borders", "Drop Shadow", {}, run(&E::DropShadow1Click)},
        {"WhiteBorder1", "Image/Borders", "White Border", {}, run(&E::WhiteBorder1Click)},
        {"Gradient1", "Image/Borders", "Gradient...", {}, run(&E::Gradient1Click)},
        {"Bevel1", "Image/Borders", "Bevel", {}, run(&E::Bevel1Click)},
        {"ColorResolution1", "Image", "Color Resolution...", {}, run(&E::ColorResolution1Click)},
        {"Resize1", "Image", "Resize...", {}, run(&E::Resize1Click)},
        {"RadialAdjustment1", "Image", "Radial Adjustment (Barrel Distortion)...", {},
         run(&E::RadialAdjustment1Click)},
        {"RGB1", "Filters/Color", "RGB...", {}, run(&E::ColorFilterClick, 1)},
        {"CMY1", "Filters/Color", "CMY...", {}, run(&E::ColorFilterClick, 2)},
        {"YCbCr1", "Filters/Color", "YCbCr...", {}, run(&E::ColorFilterClick, 3)},
        {"HSL1", "Filters/Color", "HSL...", {}, run(&E::ColorFilterClick, 4)},
        {"HSV1", "Filters/Color", "HSV...", {}, run(&E::ColorFilterClick, 5)},
        {"BCG1", "Filters/Color", "Brightness, Contrast, Gamma...", {}, run(&E::ColorFilterClick, 6)},
        {"Greyscale1", "Filters/Color", "Convert To Greyscale...", {}, run(&E::ColorFilterClick, 7)},
        {"Negative1", "Filters/Color", "Negative...", {}, run(&E::ColorFilterClick, 8)},
        {"Sharpen1", "Filters", "Sharpen...", {}, run(&E::ConvFilterClick, 1)},
        {"Detail1", "Filters", "Detail...", {}, run(&E::ConvFilterClick, 2)},
        {"Smooth1", "Filters", "Smooth...", {}, run(&E::ConvFilterClick, 3)},
        {"Blur1", "Filters", "Blur...", {}, run(&E::ConvFilterClick, 4)},
        {"Contour1", "Filters", "Contour...", {}, run(&E::ConvFilterClick, 5)},
        {"RedEyeReduction1", "Filters", "Red Eye Reduction...", {}, run(&E::RedEyeReduction1Click)},
        {"GaussianBlur1", "Filters", "Gaussian Blur...", {}, run(&E::GaussianBlur1Click)},
        {"Emboss1", "Filters", "Emboss", {}, run(&E::PixelEffectClick, 3)},
        {"Fisheye1", "Filters", "Fisheye", {}, run(&E::PixelEffectClick, 1)},
        {"Swirl1", "Filters", "Swirl", {}, run(&E::PixelEffectClick, 2)},
        {"SprayPaint1", "Filters", "Spray Paint", {}, run(&E::AmountEffectClick, 1)},
        {"BWNoise1", "Filters", "B/W Noise", {}, run(&E::AmountEffectClick, 2)},
        {"ColorNoise1", "Filters", "Color Noise", {}, run(&E::AmountEffectClick, 3)},
        {"Mosaic1", "Filters", "Mosaic", {}, run(&E::AmountEffectClick, 4)},
        {"PencilDrawing1", "Filters", "Pencil Drawing", {}, run(&E::PencilDrawing1Click)},
        {"Posterize1", "Filters", "Posterize", {}, run(&E::Posterize1Click)},
        {"HelpAcquire1", "Help", "Help on acquiring an image from a TWAIN device", {},
         run(&E::HelpClick, hcScanning)},
        {"HelpEditing1", "Help", "Help on editing an image", {}, run(&E::HelpClick, hcEditing)},
        {"StopSave", "", "", Qt::Key_Escape, [this] { StopSave(); }, cfDisabled},
    };
}

// The open and save dialogs are built by closures that call MakeOpenDialog and MakeSaveDialog with
// a folder.
TfrmAcquire::TfrmAcquire(QWidget* Parent)
    : QMainWindow(Parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      PGOpenDialog1([this](const QString& Folder) { return MakeOpenDialog(Folder); }),
      PGSaveDialog1([this](const QString& Folder) { return MakeSaveDialog(Folder); })
{
    setObjectName("frmAcquire");
    setWindowTitle(tr("Lumeno Image Editor"));
    PGImage1 = new TPGImage(this);
    PGImage1->setObjectName("PGImage1");
    PGImage1->SetStretch(sAlwaysKAR);
    PGImage1->SetCenter(true);
    auto* central = new QWidget(this);
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);
    centralLayout->addWidget(PGImage1, 1);
    SB1 = new TdfsStatusBar(central);
    SB1->setObjectName("SB1");
    centralLayout->addWidget(SB1);
    setCentralWidget(central);
    // Drops on the viewport reach eventFilter, which loads the dropped file.
    PGImage1->viewport()->setAcceptDrops(true);
    PGImage1->viewport()->installEventFilter(this);
    connect(PGImage1, &TPGImage::OnPixelGraphicChange, this, [this] { PGImage1Change(); });
    connect(PGImage1->GetPicBox(), &TPicBox::OnMouseDown, this,
            [this](TObject*, Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
                PicBoxMouseDown(button, x, y);
            });


    // Parented to the window, so they are destroyed with it.
    RGBFilterDialog1 = new TRGBFilterDialog(this);
    CMYFilterDialog1 = new TCMYFilterDialog(this);
    YCbCrFilterDialog1 = new TYCbCrFilterDialog(this);
    HLSFilterDialog1 = new THLSFilterDialog(this);
    HSVFilterDialog1 = new THSVFilterDialog(this);
    BCGFilterDialog1 = new TBCGFilterDialog(this);
    GrayScaleFilterDialog1 = new TGrayScaleFilterDialog(this);
    NegativeFilterDialog1 = new TNegativeFilterDialog(this);
    SharpenFilterDialog1 = new TSharpenFilterDialog(this);
    DetailFilterDialog1 = new TDetailFilterDialog(this);
    SmoothFilterDialog1 = new TSmoothFilterDialog(this);
    BlurFilterDialog1 = new TBlurFilterDialog(this);
    ContourFilterDialog1 = new TContourFilterDialog(this);

    fRotate = new TfRotate(this);
    frmBorder = new TfrmBorder(this);
    frmResize = new TfrmResize(this);
    frmColorRez = new TfrmColorRez(this);
    frmFileSaveOptions = new TfrmFileSaveOptions(this);
    frmRedEyeReduction = new TfrmRedEyeReduction(this);
    frmBarrel = new TfrmBarrel(this);
    frmNewEFX = new TfrmNewEFX(this);
    frmGaussianBlur = new TfrmGaussianBlur(this);

    // Menus, toolbar and status panels must exist before PGImage1Change and UpdateUndo below,
    // because those use Image1, Filters1, tbTile, the panels and the Undo1 action.
    BuildMenus();
    BuildToolBar();
    BuildStatusBar();
    ConnectDialogs();
    FSave.KeepOpen(this);
    OnFormShow(this, [this] { FormShow(); });

    // A stored value that does not parse falls back to its default: an AcquireWidth of "abc" gives
    // 600.
    const TSettingsStore store;
    int geometry[4];
    for (int i = 0; i < 4; ++i)
        geometry[i] = ParseInteger(store.ReadSetting(GeometryNames[i], GeometryDefaults[i]))
                          .value_or(std::stoi(GeometryDefaults[i]));
    setGeometry(geometry[0], geometry[1], geometry[2], geometry[3]);
    PGImage1Change();
    UpdateUndo();
}

TfrmAcquire::~TfrmAcquire()
{
    // The closure saves the final geometry under the same four keys the constructor reads.
    WriteSettingsOnClose([this] {
        const TSettingsStore store;
        const QRect r = geometry();
        const int values[4] = {r.left(), r.top(), r.width(), r.height()};
        for (int i = 0; i < 4; ++i)
            store.WriteSetting(GeometryNames[i], std::to_string(values[i]));
    });
}

void TfrmAcquire::BuildMenus()
{
    FCommands = std::make_unique<TCommands>(*this, CommandTable());
    Image1 = FCommands->Menu("Image");
    Image1->setObjectName("Image1");
    Filters1 = FCommands->Menu("Filters");
    Filters1->setObjectName("Filters1");
    // Both TWAIN items start disabled.
    Action("Select1")->setEnabled(false);
    Action("Acquire1")->setEnabled(false);
}

void TfrmAcquire::BuildToolBar()
{
    auto* bar = addToolBar(tr("Tools"));
    bar->setObjectName("ToolBar1");
    bar->setIconSize(QSize(20, 20));
    // Each button runs its handler through RunCommand, so like a menu command it is refused while
    // a dialog is open.
    auto button = [&](const char* name, const QString& hint, const QString& icon, bool checkable,
                      void (TfrmAcquire::*handler)()) {
        auto* b = new QToolButton(bar);
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setIcon(EditorIcon(icon));
        b->setCheckable(checkable);
        bar->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, handler] { RunCommand(handler); });
        return b;
    };
    tbAutoSize = button("tbAutoSize", tr("Fit the window"), "autosize", true, &E::tbAutoSizeClick);
    tbTile = button("tbTile", tr("Tile"), "tile", true, &E::tbTileClick);
    bar->addSeparator();
    tbPointer = button("tbPointer", tr("Move the image"), "pointer", true, &E::tbPointerClick);
    tbZoom = button("tbZoom", tr("Zoom"), "zoom", true, &E::tbZoomClick);
    tbSelector = button("tbSelector", tr("Select area for cropping"), "select", true, &E::tbSelectorClick);
    bar->addSeparator();
    tbRotateLeft = button("tbRotateLeft", tr("Rotate left"), "rotate_left", false, &E::Rotate90CCW1Click);
    tbRotateRight = button("tbRotateRight", tr("Rotate right"), "rotate_right", false, &E::Rotate90CW1Click);
    tbRedEye = button("tbRedEye", tr("Red eye reduction"), "red_eye", false, &E::RedEyeReduction1Click);
    tbScreenCapture =
        button("tbScreenCapture", tr("Capture the screen"), "capture", false, &E::ScreenCaptureClick);
    // Fit-window and pointer mode are the starting choices.
    tbAutoSize->setChecked(true);
    tbPointer->setChecked(true);
}

void TfrmAcquire::BuildStatusBar()
{
    // Two panels in this order: one 120 wide, then a narrow centred one.
    SB1->Panels().Add().SetWidth(120);
    TdfsStatusPanel& gauge = SB1->Panels().Add();
    gauge.SetWidth(4);
    gauge.SetAlignment(taCenter);
}

TfrmAcquire* frmAcquire()
{
    return HeldWindow<TfrmAcquire>();
}

// --- the common frame of a command ----------------------------------------

void TfrmAcquire::Safely(const std::function<void()>& Handler)
{
    // Also for results that reach the editor from elsewhere than its events.
    const TAskingWindow asking(this);
    // Only std::exception is turned into a message; any other exception leaves this method.
    try {
        Handler();
    } catch (const std::exception& e) {
        ShowMessage(e.what());
    }
}

void TfrmAcquire::RunCommand(void (TfrmAcquire::*Handler)())
{
    // While a dialog is visible the command is dropped, not delayed.
    if (OpenDialog())
        return;
    Safely([this, Handler] { (this->*Handler)(); });
}

QDialog* TfrmAcquire::OpenDialog() const
{
    // findChildren searches all descendants, so a dialog owned by a child widget also counts.
    for (QDialog* dialog : findChildren<QDialog*>())
        if (dialog->isVisible())
            return dialog;
    return nullptr;
}

int TfrmAcquire::SenderTag() const
{
    // Holds the tag of the last command started through the command table.
    return FPendingTag;
}

void TfrmAcquire::PushUndo(const std::string& OperationName)
{
    // The copy taken now is what Undo restores.
    FUndo.Push(PGImage1->GetPixelGraphicCopy(), OperationName);
    UpdateUndo();
}

void TfrmAcquire::UpdateUndo()
{
    // The Undo item's caption and enabled state both come from FUndo.
    QAction* undo = Action("Undo1");
    undo->setText(QString::fromStdString(FUndo.Caption()));
    undo->setEnabled(FUndo.Available());
}

void TfrmAcquire::ChangeImage(const std::string& Name, const std::function<void(TPixelGraphic&)>& Change)
{
    TPixelGraphic* image = PGImage1->GetPixelGraphic();
    if (!image)
        return;
    // With no picture nothing happens. The snapshot is taken before the change so the picture can
    // be restored when Change throws; the exception then goes on to Safely.
    const TWaitCursor wait;
    auto snapshot = PGImage1->GetPixelGraphicCopy();
    try {
        Change(*image);
    } catch (...) {
        PGImage1->SetPixelGraphic(std::move(snapshot));
        throw;
    }
    // Only a finished change is pushed. The view is then arranged again, since the size may have
    // changed.
    FUndo.Push(std::move(snapshot), Name);
    UpdateUndo();
    PGImage1->Rearrange();
}

void TfrmAcquire::ReplaceImage(const std::string& Name,
                               const std::function<std::unique_ptr<TPixelGraphic>(TPixelGraphic&)>& Build)
{
    TPixelGraphic* image = PGImage1->GetPixelGraphic();
    if (!image)
        return;
    const TWaitCursor wait;
    // Build runs first, so if it throws, the picture and the undo list are left untouched.
    auto result = Build(*image);
    auto snapshot = PGImage1->GetPixelGraphicCopy();
    PGImage1->SetPixelGraphic(std::move(result));
    FUndo.Push(std::move(snapshot), Name);
    UpdateUndo();
}

void TfrmAcquire::GaugeStart()
{
    SB1->Panels()[spGauge].SetPanelType(sptGauge);
    SB1->Panels()[spGauge].GaugeAttrs().SetPosition(0);
    // Zero makes the first GaugeStep after a start always paint.
    FProgressTick = 0;
}

void TfrmAcquire::GaugeStep(int Step, int Max)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Updates at most once every 200 ms, and a Max of 0 or less is ignored so the division below
    // is never by zero; step 50 of 200 shows 25.
    if (Max <= 0 || now - FProgressTick <= 200)
        return;
    SB1->Panels()[spGauge].GaugeAttrs().SetPosition(Step * 100 / Max);
    SB1->repaint();
    FProgressTick = now;
}

void TfrmAcquire::GaugeEnd()
{
    // Returns the panel to plain text.
    SB1->Panels()[spGauge].SetPanelType(sptNormal);
}

void TfrmAcquire::SetSaving(bool Saving)
{
    if (Saving)
        GaugeStart();
    else
        GaugeEnd();
    // While saving, the menus, toolbar and drops are off and only the StopSave action is on. The
    // toolbar is found by the ToolBar1 name set in BuildToolBar.
    menuBar()->setEnabled(!Saving);
    findChild<QToolBar*>("ToolBar1")->setEnabled(!Saving);
    PGImage1->viewport()->setAcceptDrops(!Saving);
    Action("StopSave")->setEnabled(Saving);
}

void TfrmAcquire::HookGauge(TPixelGraphic& Image)
{
    Image.SetOnProgressStart([this](TObject*) { GaugeStart(); });
    // The progress event's bool argument is left untouched.
    Image.SetOnProgress([this](TObject*, int step, int max, bool&) { GaugeStep(step, max); });
    Image.SetOnProgressEnd([this](TObject*) { GaugeEnd(); });
}

// --- state -------------------------------------------------------------------

QAction* TfrmAcquire::Action(const std::string& Name) const
{
    return FCommands->Action(Name);
}

void TfrmAcquire::PGImage1Change()
{
    TPixelGraphic* image = PGImage1->PeekPixelGraphic();
    // Shows the size as width X height, for example 640 X 480, or nothing when no picture is
    // loaded.
    SB1->Panels()[spSize].SetText(
        image ? std::to_string(image->GetWidth()) + " X " + std::to_string(image->GetHeight()) : "");
    // The Image and Filters menus are usable only when a picture is loaded.
    Image1->setEnabled(image != nullptr);
    Filters1->setEnabled(image != nullptr);
    // Loading a picture switches tiling off and unticks the Tile button.
    if (image && tbTile->isChecked()) {
        tbTile->setChecked(false);
        PGImage1->SetTiling(tNone);
    }
}

TPGOpenDialog* TfrmAcquire::MakeOpenDialog(const QString& Folder)
{
    auto* dialog = new TPGOpenDialog(this, Folder);
    dialog->setObjectName("PGOpenDialog1");
    return dialog;
}

TPGSaveDialog* TfrmAcquire::MakeSaveDialog(const QString& Folder)
{
    auto* dialog = new TPGSaveDialog(this, Folder);
    dialog->setObjectName("PGSaveDialog1");
    // Pairs of a description and a pattern, separated by |.
    dialog->SetFilter("BMP - Bitmap|*.bmp|JPG - JPEG (JFIF compliant)|*.jpg|PBM - Portable Bitmap|*.pbm|"
                      "PGM - Portable Graymap|*.pgm|PNG - Portable Network Graphics|*.png|"
                      "PPM - Portable Pixelmap|*.ppm|TGA - Truevision Targa|*.tga|"
                      "TIF - Tagged Image File Format|*.tif");
    dialog->SetOptions(ofOverwritePrompt | ofHideReadOnly | ofShareAware);
    dialog->setWindowTitle(tr("Lumeno Save File"));
    dialog->SetStretchMode(smFast);
    return dialog;
}

void TfrmAcquire::FormShow()
{
    TCodecOptions codec = CodecOptions();
    // Every showing resets the JPEG quality in the codec options to 80 and fills the save options
    // form with those options.
    codec.JPEGQuality = 80;
    SetCodecOptions(codec);
    frmFileSaveOptions->Fill(codec);
    // Both file dialogs start in the folder EditorHost reports.
    const QString folder = QString::fromStdString(EditorHost().TreeFolder());
    PGOpenDialog1.SetDirectory(folder);
    PGSaveDialog1.SetDirectory(folder);
    FCommands->Update();
    PGImage1Change();
}

bool TfrmAcquire::eventFilter(QObject* Watched, QEvent* Event)
{
    // A drop that HandleListDrop accepts loads that path and is consumed; every other event goes
    // on to the base filter.
    if (Watched == PGImage1->viewport() &&
        HandleListDrop(Event, [this](const std::string& path) { LoadFile(path, path); }))
        return true;
    return QMainWindow::eventFilter(Watched, Event);
}

void TfrmAcquire::AddWhiteFrame(TPixelGraphic& Image)
{
    // Qualified with lumeno:: so the free function is called instead of this member again;
    // AddSoftShadow below forwards the same way.
    lumeno::AddWhiteFrame(Image);
}

void TfrmAcquire::AddSoftShadow(TPixelGraphic& Image, int PenWidth, int ShadowSize)
{
    lumeno::AddSoftShadow(Image, PenWidth, ShadowSize);
}

} // namespace lumeno
