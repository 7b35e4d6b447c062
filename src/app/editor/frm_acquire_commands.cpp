// The editor's command handlers.

#include "app/common/save_on_worker.h"
#include "app/editor/edit_ops.h"
#include "app/editor/editor_host.h"
#include "app/editor/f_rotate.h"
#include "app/editor/frm_acquire.h"
#include "app/editor/frm_barrel.h"
#include "app/editor/frm_border.h"
#include "app/editor/frm_color_rez.h"
#include "app/editor/frm_file_save_options.h"
#include "app/editor/frm_gaussian_blur.h"
#include "app/editor/frm_new_efx.h"
#include "app/editor/frm_red_eye_reduction.h"
#include "app/editor/frm_resize.h"
#include "app/effects/frames.h"
#include "app/effects/gaussian_blur.h"
#include "imagelib/pixel_graphic.h"
#include "imagelib/twain/pg_twain.h"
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
#include "imagelib/view/rgb_filter_dialog.h"
#include "imagelib/view/sharpen_filter_dialog.h"
#include "imagelib/view/smooth_filter_dialog.h"
#include "imagelib/view/ycbcr_filter_dialog.h"
#include "platform/dialogs.h"
#include "platform/exception.h"
#include "platform/qt/wait_cursor.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryFile>
#include <QToolButton>

namespace lumeno {

// The extern declaration gives this namespace-scope constant external linkage (a const object
// would otherwise be internal), so other files can name the message; the definition follows.
extern const char* const ScreenCaptureRefusedMessage;
const char* const ScreenCaptureRefusedMessage = "The desktop does not allow the screen to be captured.";

void TfrmAcquire::EditFile(const std::string& Path)
{
    if (QDialog* dialog = OpenDialog()) {
        show();
        dialog->raise();
        dialog->activateWindow();
        return;
    }
    // Zoom and undo are reset before the load, so a file that cannot be read still leaves the old
    // picture at zoom 1.0 with undo empty.
    PGImage1->SetZoomFactor(1.0L);
    FUndo.Clear();
    UpdateUndo();
    show();
    // Path serves both as the file read and as the name Save As later proposes.
    LoadFile(Path, Path);
}

void TfrmAcquire::LoadFile(const std::string& Path, const std::string& SaveName)
{
    // The file is read into a fresh image, not the one shown, so a LoadFromFile that throws leaves
    // the view untouched; TakeNewPicture is reached only after a complete read.
    auto image = std::make_unique<TPixelGraphic>();
    // Set before LoadFromFile, so the pgwaIgnore action is in force for the whole read.
    image->SetReadWarningAction(pgwaIgnore);
    image->LoadFromFile(Path);
    TakeNewPicture(std::move(image), SaveName);
}

void TfrmAcquire::TakeNewPicture(std::unique_ptr<TPixelGraphic> Image, const std::string& SaveName)
{
    // The selection goes first, since its coordinates belong to the outgoing picture.
    PGImage1->SetSelection(false);
    PGImage1->SetPixelGraphic(std::move(Image));
    // Undo is cleared after the swap, so Undo can never bring back a picture this one is not an
    // edit of.
    FUndo.Clear();
    UpdateUndo();
    // FPictureName and the save dialog's proposed name both become SaveName; the lambda keeps its
    // own copy of the string.
    FPictureName = SaveName;
    PGSaveDialog1.Configure([SaveName](TPGSaveDialog& dialog) { dialog.SetFileName(SaveName); });
}

void TfrmAcquire::RotateImage(Extended Angle)
{
    // The angle is in degrees, 90 being clockwise; ReplaceImage builds a new graphic and keeps the
    // old one as the "Rotate" undo.
    ReplaceImage("Rotate", [Angle](TPixelGraphic& image) { return RotatedImage(image, Angle); });
}

// --- File -------------------------------------------------------------------

void TfrmAcquire::Open1Click()
{
    PGImage1->SetSelection(false);
    // The dialog starts where the shown picture is.
    if (!FPictureName.empty()) {
        // The old file name is emptied so the dialog opens in that picture's folder without
        // proposing the file; for example a picture at /tmp/a.jpg opens the dialog on /tmp.
        PGOpenDialog1->SetFileName("");
        PGOpenDialog1->setDirectory(QFileInfo(QString::fromStdString(FPictureName)).absolutePath());
    }
    // ExecuteAsync returns at once; the lambda runs when the dialog closes, with ok true only on
    // acceptance.
    PGOpenDialog1->ExecuteAsync([this](bool ok) {
        if (ok)
            Safely([this] {
                LoadFile(PGOpenDialog1->GetFileName(), PGOpenDialog1->GetFileName());
                // Runs only after LoadFile returns, so a failed load throws past it and the zoom
                // stays as it was.
                PGImage1->SetZoomFactor(1.0L);
            });
    });
}

void TfrmAcquire::SaveAs1Click()
{
    PGSaveDialog1->ExecuteAsync([this](bool ok) {
        if (ok)
            Safely([this] { SaveImageAs(PGSaveDialog1->GetFileName()); });
    });
}

void TfrmAcquire::SaveImageAs(const std::string& FileName)
{
    // The saving state is set only when the worker really started; progress arrives as a
    // percentage of 100 for the gauge, and completion goes to SaveDone with a null exception_ptr
    // on success.
    if (StartSaveOnWorker(
            FSave, *PGImage1, FileName, [this](int percent) { GaugeStep(percent, 100); },
            [this](std::exception_ptr error) { SaveDone(error); }))
        SetSaving(true);
}

void TfrmAcquire::SaveDone(std::exception_ptr Error)
{
    // The saving state is cleared first, so commands work again even while an error message is up.
    SetSaving(false);
    // Rethrowing inside Safely turns the worker's stored exception into the editor's usual error
    // message.
    if (Error)
        Safely([&] { std::rethrow_exception(Error); });
}

void TfrmAcquire::StopSave()
{
    // Stop is asked of the worker before the saving state is dropped, so commands are not allowed
    // back while the worker is still told to run.
    FSave.Stop();
    SetSaving(false);
}

void TfrmAcquire::SaveOptions1Click()
{
    // The dialog is filled with the current codec options each time; QDialog::open shows it
    // window-modal and returns at once.
    frmFileSaveOptions->Fill(CodecOptions());
    frmFileSaveOptions->open();
}

void TfrmAcquire::Select1Click()
{
    PGTwain().TWAIN_SelectImageSource(this);
}

// The scan goes through a BMP file in the temporary folder, which goes
// away in every case with the QTemporaryFile.
void TfrmAcquire::Acquire1Click()
{
    // Any failure below, thrown here or by the TWAIN calls, ends in one message and leaves the
    // shown picture as it was.
    try {
        HGLOBAL dib = PGTwain().TWAIN_AcquireDib(this, 0);
        update();
        // A null handle ends the command without a message.
        if (!dib)
            return;
        // QTemporaryFile replaces the XXXXXX with unique characters.
        QTemporaryFile file(QDir::tempPath() + "/VEZXXXXXX.bmp");
        const bool created = file.open();
        // The error text is taken before close, while it still describes the open attempt.
        const std::string notCreated = file.errorString().toStdString();
        file.close();
        // -2 marks a file that was never created; any result other than 0 counts as a failed
        // write.
        const int saved = created ? TPGTwain::TWAIN_SaveDibToFile(dib, file.fileName().toStdString()) : -2;
        // The DIB is freed before either throw, so it is released on every path after a successful
        // acquire.
        TPGTwain::TWAIN_FreeDib(dib);
        if (!created)
            throw std::runtime_error(
                WithReason("Cannot create a file in the temporary folder " + QDir::tempPath().toStdString(),
                           notCreated));
        if (saved != 0)
            throw std::runtime_error("Cannot write the scan to " + file.fileName().toStdString());
        // An empty save name makes FPictureName "" and leaves Save As proposing no file, as for
        // any scan.
        LoadFile(file.fileName().toStdString(), "");
    } catch (const std::exception& e) {
        ShowMessage(WithReason("Unable to aquire image", e.what()));
    }
}

void TfrmAcquire::Print1Click()
{
    if (TPixelGraphic* image = PGImage1->GetPixelGraphic())
        image->Print(false, true, this);
}

void TfrmAcquire::Close1Click()
{
    close();
}

void TfrmAcquire::Undo1Click()
{
    // Without a snapshot there is nothing to restore and the picture stays.
    if (!FUndo.Available())
        return;
    // Take hands the snapshot to the view, and UpdateUndo then shows that undo is used up.
    PGImage1->SetPixelGraphic(FUndo.Take());
    UpdateUndo();
}

// --- Image --------------------------------------------------------------------

void TfrmAcquire::Rotate1801Click()
{
    RotateImage(180);
}

void TfrmAcquire::Rotate90CW1Click()
{
    RotateImage(90);
}

void TfrmAcquire::Rotate90CCW1Click()
{
    // Counter-clockwise 90 is passed as its clockwise equivalent, 270.
    RotateImage(270);
}

void TfrmAcquire::Arbitrary1Click()
{
    // open() only shows the dialog; the rotation itself runs on acceptance, through
    // ConnectDialogs.
    fRotate->open();
}

void TfrmAcquire::FlipHorizontal1Click()
{
    // ChangeImage edits the shown picture in place, unlike ReplaceImage, which has a new picture
    // built.
    ChangeImage("Flip Horizontal", [](TPixelGraphic& image) { image.FlipHorizontal(); });
}

void TfrmAcquire::FlipVertical1Click()
{
    ChangeImage("Flip Vertical", [](TPixelGraphic& image) { image.FlipVertical(); });
}

void TfrmAcquire::Crop1Click()
{
    if (!PGImage1->GetSelection()) {
        ShowMessage("You need to select an area first");
        return;
    }
    // The selection's rectangle is read before the picture is replaced.
    const int l = PGImage1->GetSelectionLeft(), t = PGImage1->GetSelectionTop();
    const int w = PGImage1->GetSelectionWidth(), h = PGImage1->GetSelectionHeight();
    ReplaceImage("Crop", [&](TPixelGraphic& image) { return CroppedImage(image, l, t, w, h); });
    // Cleared after the crop, as the old rectangle would mark a different area of the smaller
    // picture.
    PGImage1->SetSelection(false);
}

void TfrmAcquire::DropShadow1Click()
{
    ReplaceImage("Drop Shadow", [](TPixelGraphic& image) { return FramedCopy(image, AddDropShadow); });
}

void TfrmAcquire::WhiteBorder1Click()
{
    ReplaceImage("White Border",
                 [](TPixelGraphic& image) { return FramedCopy(image, lumeno::AddWhiteFrame); });
}

void TfrmAcquire::Gradient1Click()
{
    frmBorder->open();
}

void TfrmAcquire::Bevel1Click()
{
    ReplaceImage("3D Bevel", [](TPixelGraphic& image) {
        // The bevel is 3% of the width, truncated: 400 pixels wide gives 12, while anything under
        // 34 wide gives 0.
        return FramedCopy(image,
                          [](TPixelGraphic& g) { AddBevel(g, static_cast<int>(g.GetWidth() * 0.03)); });
    });
}

void TfrmAcquire::ColorResolution1Click()
{
    frmColorRez->open();
}

void TfrmAcquire::Resize1Click()
{
    // The dialog starts from the picture's current size.
    frmResize->Prepare(PGImage1->GetPixelGraphicWidth(), PGImage1->GetPixelGraphicHeight());
    frmResize->open();
}

void TfrmAcquire::RadialAdjustment1Click()
{
    frmBarrel->PGImage1->AssignPixelGraphic(PGImage1->GetPixelGraphic());
    // The result view is emptied, so on acceptance a missing result means no adjustment was
    // applied in the dialog.
    frmBarrel->PGImage2->SetPixelGraphic(nullptr);
    frmBarrel->open();
}

// --- Filters ------------------------------------------------------------------

namespace {

// Lives outside the class, so the private Safely and ChangeImage come in as functions; D must
// offer ExecuteAsync(image, callback) and GetFilter().
template <typename D>
void RunPreviewFilter(
    TfrmAcquire& Editor, D* Dialog, const char* Name,
    const std::function<void(const std::function<void()>&)>& Safely,
    const std::function<void(const std::string&, const std::function<void(TPixelGraphic&)>&)>& Change)
{
    TPixelGraphic* image = Editor.PGImage1->GetPixelGraphic();
    if (!image)
        return;
    // [=] copies Dialog, Name and both functions into the callback, which runs after
    // RunPreviewFilter has returned; the filter is then applied with the picture as both target
    // and source.
    Dialog->ExecuteAsync(image, [=](bool ok) {
        if (ok)
            Safely(
                [&] { Change(Name, [Dialog](TPixelGraphic& g) { g.ApplyFilter(Dialog->GetFilter(), g); }); });
    });
}

} // namespace

void TfrmAcquire::ColorFilterClick()
{
    // These wrappers expose the private members to RunPreviewFilter.
    auto safely = [this](const std::function<void()>& f) { Safely(f); };
    auto change = [this](const std::string& n, const std::function<void(TPixelGraphic&)>& f) {
        ChangeImage(n, f);
    };
    // Tags 1 to 7 pick a dialog; every other tag, 0 or 9 alike, runs Negative.
    switch (SenderTag()) {
    case 1:
        return RunPreviewFilter(*this, RGBFilterDialog1, "RGB", safely, change);
    case 2:
        return RunPreviewFilter(*this, CMYFilterDialog1, "CMY", safely, change);
    case 3:
        return RunPreviewFilter(*this, YCbCrFilterDialog1, "YCbCr", safely, change);
    case 4:
        return RunPreviewFilter(*this, HLSFilterDialog1, "HSL", safely, change);
    case 5:
        return RunPreviewFilter(*this, HSVFilterDialog1, "HSV", safely, change);
    case 6:
        return RunPreviewFilter(*this, BCGFilterDialog1, "BCG", safely, change);
    case 7:
        return RunPreviewFilter(*this, GrayScaleFilterDialog1, "Greyscale", safely, change);
    default:
        return RunPreviewFilter(*this, NegativeFilterDialog1, "Negative", safely, change);
    }
}

void TfrmAcquire::ConvFilterClick()
{
    TConvFilterDialog* dialogs[5] = {SharpenFilterDialog1, DetailFilterDialog1, SmoothFilterDialog1,
                                     BlurFilterDialog1, ContourFilterDialog1};
    static const char* const names[5] = {"Sharpen", "Detail", "Smooth", "Blur", "Contour"};
    // The tag is clamped, so 0 gives Sharpen and 7 gives Contour.
    const int index = std::clamp(SenderTag(), 1, 5) - 1;
    TConvFilterDialog* dialog = dialogs[index];
    const char* name = names[index];
    dialog->ExecuteAsync([this, dialog, name](bool ok) {
        if (!ok)
            return;
        // A repaint is asked for before the filter starts.
        update();
        Safely([&] {
            ReplaceImage(name, [&](TPixelGraphic& image) {
                auto result = std::make_unique<TPixelGraphic>();
                // The new graphic reports progress to the gauge while it filters; its handlers are
                // cleared afterwards so the kept picture no longer reaches the gauge.
                HookGauge(*result);
                // The shown picture is only the source; the result is a separate graphic, which
                // ReplaceImage puts in its place.
                result->ApplyFilter(dialog->GetFilter(), image);
                result->SetOnProgressStart({});
                result->SetOnProgress({});
                result->SetOnProgressEnd({});
                return result;
            });
        });
    });
}

void TfrmAcquire::RedEyeReduction1Click()
{
    TPixelGraphic* image = PGImage1->GetPixelGraphic();
    if (!image)
        return;
    if (!PGImage1->GetSelection()) {
        ShowMessage("Select an eye area first");
        return;
    }
    // The dialog gets the picture and the selected rectangle; the change itself is made on
    // acceptance through ApplyTo.
    frmRedEyeReduction->Prepare(*image, PGImage1->GetSelectionLeft(), PGImage1->GetSelectionTop(),
                                PGImage1->GetSelectionWidth(), PGImage1->GetSelectionHeight());
    frmRedEyeReduction->open();
}

void TfrmAcquire::GaussianBlur1Click()
{
    frmGaussianBlur->open();
}

void TfrmAcquire::PixelEffectClick()
{
    // The tag is read once, so the undo name and the effect always agree.
    const int tag = SenderTag();
    ChangeImage(PixelEffectName(tag), [tag](TPixelGraphic& image) { ApplyPixelEffect(image, tag); });
}

void TfrmAcquire::AmountEffectClick()
{
    TPixelGraphic* image = PGImage1->GetPixelGraphic();
    if (!image)
        return;
    // The tag given here is read back from the dialog on acceptance.
    frmNewEFX->Prepare(SenderTag(), *image);
    frmNewEFX->open();
}

void TfrmAcquire::PencilDrawing1Click()
{
    ReplaceImage("Pencil Draw", [](TPixelGraphic& image) { return PencilDrawing(image); });
}

void TfrmAcquire::Posterize1Click()
{
    ReplaceImage("Posterize", [](TPixelGraphic& image) { return PosterizedImage(image); });
}

void TfrmAcquire::HelpClick()
{
    EditorHost().ShowHelp(SenderTag());
}

// Linux desktops are true colour, so the capture is always 24-bit.
void TfrmAcquire::ScreenCaptureClick()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // primaryScreen may be null; grabWindow(0) takes the whole screen.
    const QPixmap shot = screen ? screen->grabWindow(0) : QPixmap();
    // A null pixmap means the capture was refused.
    if (shot.isNull()) {
        ShowMessage(ScreenCaptureRefusedMessage);
        return;
    }
    auto image = std::make_unique<TPixelGraphic>();
    // The capture is converted to RGB32 and then set to the 24-bit pixel format.
    image->AssignFromGraphic(shot.toImage().convertToFormat(QImage::Format_RGB32));
    image->SetPixelFormat(pf24Bit);
    TakeNewPicture(std::move(image), "");
    // Save As is enabled at once, since a capture has no file behind it.
    Action("SaveAs1")->setEnabled(true);
}

// --- dialogs' results -----------------------------------------------------------

void TfrmAcquire::ConnectDialogs()
{
    auto onOk = [this](QDialog* dialog, std::function<void()> handler) {
        // Every accepted dialog result runs through Safely, so its errors are reported and the
        // editor goes on.
        connect(dialog, &QDialog::accepted, this, [this, handler] { Safely(handler); });
    };
    onOk(fRotate, [this] { RotateImage(fRotate->Angle()); });
    onOk(frmBorder, [this] {
        ReplaceImage("Gradient Border", [this](TPixelGraphic& image) {
            return GradientBorderImage(image, frmBorder->Elliptic(), frmBorder->BorderWidth(),
                                       frmBorder->Color());
        });
    });
    onOk(frmResize, [this] {
        ReplaceImage("Resize", [this](TPixelGraphic& image) {
            return ResizedImage(image, frmResize->NewWidth(), frmResize->NewHeight());
        });
        PGImage1->SetSelection(false); // it would mark another area now
    });
    onOk(frmColorRez, [this] {
        ReplaceImage("Color Resolution",
                     [this](TPixelGraphic& image) { return ColorRezImage(image, frmColorRez->Choice()); });
    });
    onOk(frmRedEyeReduction, [this] {
        ChangeImage("Red Eye Reduction",
                    [this](TPixelGraphic& image) { frmRedEyeReduction->ApplyTo(image); });
    });
    onOk(frmBarrel, [this] {
        // Null when no adjustment was made in the dialog.
        TPixelGraphic* adjusted = frmBarrel->PGImage2->GetPixelGraphic();
        if (!adjusted) {
            ShowMessage(RadialNotAppliedMessage);
            return;
        }
        // The result is copied, the dialog's own graphic is released afterwards, and the next
        // opening starts empty.
        ReplaceImage("Radial Adjust", [adjusted](TPixelGraphic&) {
            auto copy = std::make_unique<TPixelGraphic>();
            copy->Assign(adjusted);
            return copy;
        });
        frmBarrel->PGImage2->SetPixelGraphic(nullptr);
    });
    onOk(frmNewEFX, [this] {
        // Both values are read before the change, so the lambda needs no dialog.
        const int tag = frmNewEFX->Tag(), amount = frmNewEFX->Amount();
        ChangeImage(AmountEffectName(tag),
                    [=](TPixelGraphic& image) { ApplyAmountEffect(image, tag, amount); });
    });
    onOk(frmGaussianBlur, [this] {
        const double radius = frmGaussianBlur->Radius();
        // The gauge is ended on both paths; the error is rethrown so Safely reports it.
        GaugeStart();
        try {
            ChangeImage("Gaussian Blur", [&](TPixelGraphic& image) {
                GaussianBlur24(image, radius, [this](int percent) { GaugeStep(percent, 100); });
            });
        } catch (...) {
            GaugeEnd();
            throw;
        }
        GaugeEnd();
    });
}

// --- tool buttons and the view ----------------------------------------------------

void TfrmAcquire::tbAutoSizeClick()
{
    if (tbAutoSize->isChecked()) {
        // Auto size fits the picture keeping its aspect and hands over from the zoom tool to the
        // pointer.
        PGImage1->SetStretch(sAlwaysKAR);
        tbZoom->setChecked(false);
        tbPointer->setChecked(true);
    } else {
        PGImage1->SetStretch(sNeverKAR);
    }
}

void TfrmAcquire::tbTileClick()
{
    PGImage1->SetTiling(tbTile->isChecked() ? tRepeat : tNone);
}

void TfrmAcquire::tbPointerClick()
{
    tbPointer->setChecked(true);
    tbZoom->setChecked(false);
    tbSelector->setChecked(false);
    PGImage1->SetSelection(false);
    PGImage1->SetActionMode(amMoveImage);
    PGImage1->GetPicBox()->unsetCursor();
}

void TfrmAcquire::tbZoomClick()
{
    PGImage1->SetSelection(false);
    if (tbZoom->isChecked()) {
        tbAutoSize->setChecked(false);
        tbPointer->setChecked(false);
        tbSelector->setChecked(false);
        PGImage1->SetActionMode(amNone);
        // The scroll positions are saved around SetStretch and put back, so switching to zoom does
        // not jump the view.
        const int h = PGImage1->horizontalScrollBar()->value(), v = PGImage1->verticalScrollBar()->value();
        PGImage1->SetStretch(sZoomKAR);
        PGImage1->horizontalScrollBar()->setValue(h);
        PGImage1->verticalScrollBar()->setValue(v);
        PGImage1->GetPicBox()->setCursor(EditorHost().ZoomCursor());
    } else {
        PGImage1->SetActionMode(amMoveImage);
        // Reapplies the stretch from the auto-size button, which zoom had unchecked, so sNeverKAR
        // unless it was checked again.
        tbAutoSizeClick();
        PGImage1->GetPicBox()->unsetCursor();
    }
}

void TfrmAcquire::tbSelectorClick()
{
    if (tbSelector->isChecked()) {
        tbPointer->setChecked(false);
        tbZoom->setChecked(false);
        PGImage1->SetActionMode(amCreateSelection);
    } else {
        PGImage1->SetSelection(false);
        PGImage1->SetActionMode(amMoveImage);
    }
}

void TfrmAcquire::PicBoxMouseDown(Qt::MouseButton Button, int X, int Y)
{
    // Clicks are taken only in zoom mode, and only with the left or right button.
    if (!tbZoom->isChecked() || (Button != Qt::LeftButton && Button != Qt::RightButton))
        return;
    const Extended zoom = PGImage1->GetZoomFactor();
    // The click becomes picture coordinates: X 300 at zoom 2 gives 150.
    const int ix = static_cast<int>(X / zoom), iy = static_cast<int>(Y / zoom);
    // The left button and the right button make NextZoom step in opposite directions.
    const Extended next = NextZoom(zoom, Button == Qt::LeftButton);
    PGImage1->SetZoomFactor(next);
    QScrollBar* hs = PGImage1->horizontalScrollBar();
    QScrollBar* vs = PGImage1->verticalScrollBar();
    // Scrolls so the clicked point lands mid-view: ix 150 at zoom 4 is 600, and a view 521 wide
    // gives 600 − 250 = 350; a bar with no range is left alone.
    if (hs->maximum() > 0)
        hs->setValue(static_cast<int>(ix * next) - (PGImage1->width() - 21) / 2);
    if (vs->maximum() > 0)
        vs->setValue(static_cast<int>(iy * next) - (PGImage1->height() - 21) / 2);
}

} // namespace lumeno
