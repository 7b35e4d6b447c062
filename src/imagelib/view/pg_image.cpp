// The view control: ownership of the image, loading, saving and layout.

#include "imagelib/view/pg_image.h"

#include "imagelib/pg_exceptions.h"
#include "imagelib/pg_messages.h"
#include "imagelib/view/create_paint_pg_thread.h"
#include "platform/path_text.h"
#include "platform/qt/auto_size.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

namespace lumeno {

namespace {

// Restores the screen cursor however the load ends.
class TBusyCursor {
public:
    // The override cursor is set only when Show is true. The destructor undoes only what was set,
    // so the cursor stack stays balanced even when a load throws.
    explicit TBusyCursor(bool Show) : FShown(Show)
    {
        if (FShown)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TBusyCursor()
    {
        if (FShown)
            QApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor a second time.
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
    bool FShown;
};

} // namespace

TPGImage::TPGImage(QWidget* Parent) : QAbstractScrollArea(Parent)
{
    resize(100, 100);
    FPicBoxFrameColor = palette().color(QPalette::Dark);
    FProgressClockBkColor = palette().color(QPalette::Button);
    FProgressClockLineColor = palette().color(QPalette::Dark);
    // Qt then skips clearing the background, because this widget paints every pixel itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // The viewport gets mouse move events even when no button is pressed.
    viewport()->setMouseTracking(true);
    FPicBox = new TPicBox(viewport(), *this);
    // The box stays empty until Layout places it.
    FPicBox->setGeometry(0, 0, 0, 0);
    FThread = std::make_unique<TCreatePaintPGThread>(true);
    FThread->start();
}

TPGImage::~TPGImage()
{
    // The thread is stopped in the body, before any member is destroyed, so it cannot be working
    // on the graphic while the graphic is freed.
    StopPaintThread();
}

// --- ownership -----------------------------------------------------------------

void TPGImage::StopPaintThread()
{
    FThread->Terminate();
    FThread->WaitFor();
    FAcceptedGeneration = 0;
}

// The thread is stopped first, so the caller can use the returned pointer without the paint thread
// reading the graphic at the same time. The control keeps ownership, and the result is null when
// it has no graphic.
TPixelGraphic* TPGImage::GetPixelGraphic()
{
    StopPaintThread();
    return FPixelGraphic.get();
}

void TPGImage::SetPixelGraphic(std::unique_ptr<TPixelGraphic> Image)
{
    // The old graphic is freed, and the thread stopped, before the new one is hooked. A null Image
    // leaves the control empty, and Rearrange then gives a 0×0 picture.
    ReplacePixelGraphic(nullptr);
    if (Image) {
        HookProgress(*Image);
        HookChange(*Image);
    }
    FPixelGraphic = std::move(Image);
    Rearrange();
}

void TPGImage::SetPixelGraphic(std::unique_ptr<TPixelGraphic> Image, const std::string& FileName)
{
    // Named before the change is announced, as a load from the file does.
    FFileName = FileName;
    SetPixelGraphic(std::move(Image));
}

// The caller keeps its own graphic, and the control holds a copy made by Assign. A null Image
// clears the control.
void TPGImage::AssignPixelGraphic(TPixelGraphic* Image)
{
    std::unique_ptr<TPixelGraphic> copy;
    if (Image) {
        copy = std::make_unique<TPixelGraphic>();
        copy->Assign(Image);
    }
    SetPixelGraphic(std::move(copy));
}

std::unique_ptr<TPixelGraphic> TPGImage::GetPixelGraphicCopy()
{
    StopPaintThread();
    auto copy = std::make_unique<TPixelGraphic>();
    copy->Assign(FPixelGraphic.get());
    return copy;
}

// Frees the source after stopping the thread that may read it.
void TPGImage::ReplacePixelGraphic(std::unique_ptr<TPixelGraphic> Image)
{
    StopPaintThread();
    FPixelGraphic = std::move(Image);
    DropPaintPixelGraphic();
}

void TPGImage::DropPaintPixelGraphic()
{
    // The old paint copy stays only when both flags are set. Otherwise it is freed at once.
    if (FKeepOldPaintPixelGraphic && FUseThread)
        FRebuildPaint = true; // the old picture stays until the new one arrives
    else
        FPaintPixelGraphic.reset();
}

void TPGImage::HookProgress(TPixelGraphic& Image)
{
    Image.SetOnProgressStart([this](TObject* Sender) { emit OnPixelGraphicProgressStart(Sender); });
    // Abort is passed by reference, so a slot connected directly can set it.
    Image.SetOnProgress([this](TObject* Sender, int Step, int Max, bool& Abort) {
        emit OnPixelGraphicProgress(Sender, Step, Max, Abort);
    });
    Image.SetOnProgressEnd([this](TObject* Sender) { emit OnPixelGraphicProgressEnd(Sender); });
}

void TPGImage::HookChange(TPixelGraphic& Image)
{
    // Every change the graphic reports lays the control out again.
    Image.SetOnChange([this](TObject*) { Rearrange(); });
}

void TPGImage::LoadFromFile(const std::string& AFileName)
{
    // The name is cleared first and set only after a successful read, so a failed load leaves no
    // stale name.
    FFileName.clear();
    TBusyCursor busy(FShowHourGlass);
    // The old graphic is freed before the new one is read, so the two are never in memory
    // together.
    ReplacePixelGraphic(nullptr);
    // When NameOf gives an empty name, the control is left empty and no file is read.
    if (NameOf(AFileName).empty()) {
        Rearrange();
        return;
    }
    try {
        auto image = std::make_unique<TPixelGraphic>();
        image->SetReadWarningAction(FReadWarningAction);
        image->SetFillColor(FBackGroundColor);
        // Progress is hooked before the read so the load can report it. The change hook is added
        // only afterwards, so change reports raised while loading do not reach Rearrange.
        HookProgress(*image);
        image->LoadFromFile(AFileName);
        HookChange(*image);
        FPixelGraphic = std::move(image);
        FFileName = AFileName;
    } catch (...) {
        Rearrange();
        throw;
    }
    Rearrange();
}

void TPGImage::SetFileName(const std::string& Value)
{
    // LoadFromFile clears the name first, so afterwards FFileName holds Value only if the load
    // succeeded.
    FFileName = Value;
    LoadFromFile(Value);
}

void TPGImage::SaveToFile(const std::string& AFileName)
{
    // An empty control throws instead of writing. The name is recorded only once the save has
    // returned.
    if (!FPixelGraphic)
        throw EPGEmpty(GetPGLangStrS1(msgIsEmpty, "PixelGraphic"));
    FPixelGraphic->SetSaveColorResWarningAction(FSaveColorResWarningAction);
    FPixelGraphic->SaveToFile(AFileName);
    FFileName = AFileName;
}

// --- layout ---------------------------------------------------------------------

int TPGImage::BorderWidth() const
{
    return frameShape() == QFrame::NoFrame ? 0 : frameWidth();
}

TPGSize TPGImage::AvailableSize() const
{
    const int b = BorderWidth();
    // Example: a 200×150 control with a 2-pixel frame has 196×146 to work with.
    return {width() - 2 * b, height() - 2 * b};
}

int TPGImage::HScrollHeight() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

int TPGImage::VScrollWidth() const
{
    return HScrollHeight();
}

// Computes the control's auto size, which is the image plus the border plus any scroll bars the
// limits force. The sums are 64-bit so that very large images cannot overflow them.
void TPGImage::Rearrange()
{
    StopPaintThread();
    FPixelGraphicWidth = FPixelGraphic ? FPixelGraphic->GetWidth() : 0;
    FPixelGraphicHeight = FPixelGraphic ? FPixelGraphic->GetHeight() : 0;
    const int b = BorderWidth();
    std::int64_t w = FPixelGraphicWidth + 2 * b, h = FPixelGraphicHeight + 2 * b;
    bool hBar = false, vBar = false;
    // Two passes are needed because one bar can force the other. Example: limits 300×200, image
    // 290×210, border 2, bars 16. This gives w=294 and h=214. In pass 1, h is over the limit, so a
    // vertical bar makes w=310. In pass 2, w is now over, so a horizontal bar makes h=230.
    for (int pass = 0; pass < 2; ++pass) {
        if (w > FAutoSizeMaxWidth && !hBar) {
            h += HScrollHeight();
            hBar = true;
        }
        if (h > FAutoSizeMaxHeight && !vBar) {
            w += VScrollWidth();
            vBar = true;
        }
    }
    // The size is capped at the maximum first and then raised to the minimum, so the minimum wins
    // when the two conflict. In the example this gives W=300 and H=200.
    const int W = static_cast<int>(
        std::max<std::int64_t>(std::min<std::int64_t>(w, FAutoSizeMaxWidth), FAutoSizeMinWidth));
    const int H = static_cast<int>(
        std::max<std::int64_t>(std::min<std::int64_t>(h, FAutoSizeMaxHeight), FAutoSizeMinHeight));
    emit OnNewAutoSize(this, W, H);
    FRebuildPaint = true;
    // The hint is stored before updateGeometry, so the layout reads the new sizeHint.
    FAutoSizeHint = QSize(W, H);
    if (InLayout(*this)) {
        updateGeometry();
        Layout(false);
    } else if (FAutoSize && (W != width() || H != height())) {
        // A resize triggers resizeEvent, which runs Layout(true).
        resize(W, H); // lays out
    } else {
        Layout(false);
    }
    // Listeners hear of the change only after the layout is done.
    emit OnPixelGraphicChange(this);
}

void TPGImage::Layout(bool Force)
{
    TPGLayoutInput in;
    in.Source = {FPixelGraphicWidth, FPixelGraphicHeight};
    in.Available = AvailableSize();
    in.Stretch = FStretch;
    in.ZoomFactor = FZoomFactor;
    in.HScrollHeight = HScrollHeight();
    in.VScrollWidth = VScrollWidth();
    // PGLayoutPicture works out the displayed picture size and the zoom actually used. The zoom
    // signal fires only when that zoom has changed.
    const TPGLayoutResult res = PGLayoutPicture(in);
    if (res.Zoom != FEffectiveZoomFactor) {
        FEffectiveZoomFactor = res.Zoom;
        emit OnZoomFactorChange(this);
    }
    const TPGSize P = res.Picture;
    const TPGSize pos =
        FCenter ? PGCenterOffset(P, in.Available, in.HScrollHeight, in.VScrollWidth) : TPGSize{};
    const TPGBars bars = PGNeededBars(P, in.Available, in.HScrollHeight, in.VScrollWidth);
    const int clientW = in.Available.Width - (bars.Vertical ? in.VScrollWidth : 0);
    const int clientH = in.Available.Height - (bars.Horizontal ? in.HScrollHeight : 0);
    // The scroll range is the part of the picture beyond the client area. Example: a picture 800
    // wide in a 500-wide client at offset 0 gives hMax=300. When centring, the scroll value is set
    // to half of that, 150.
    const int hMax = std::max(0, pos.Width + P.Width - clientW),
              vMax = std::max(0, pos.Height + P.Height - clientH);
    const int hCentre = FCenter ? hMax / 2 : 0, vCentre = FCenter ? vMax / 2 : 0;
    bool move = FBox.width() != P.Width || FBox.height() != P.Height;
    // A layout that is not forced, with an unchanged size, leaves the position and the user's
    // scroll values alone. Forced layouts, or FRearrangeAlways, also compare the position and the
    // scroll values.
    if (FRearrangeAlways || Force)
        move = move || FBox.left() != pos.Width || FBox.top() != pos.Height ||
               horizontalScrollBar()->value() != hCentre || verticalScrollBar()->value() != vCentre;
    if (move) {
        // Changing the range and value fires scrollContentsBy. FLayouting makes that call return
        // early, so the box is placed once, after every value is set.
        FLayouting = true;
        FBox = QRect(pos.Width, pos.Height, P.Width, P.Height);
        horizontalScrollBar()->setRange(0, hMax);
        verticalScrollBar()->setRange(0, vMax);
        // The client size can be zero or negative when the bars use up the area, so the page step
        // is kept at 1 or more.
        horizontalScrollBar()->setPageStep(std::max(1, clientW));
        verticalScrollBar()->setPageStep(std::max(1, clientH));
        horizontalScrollBar()->setSingleStep(16);
        verticalScrollBar()->setSingleStep(16);
        horizontalScrollBar()->setValue(hCentre);
        verticalScrollBar()->setValue(vCentre);
        PlacePicBox();
        FLayouting = false;
    }
    Invalidate();
}

void TPGImage::PlacePicBox()
{
    FPicBox->setGeometry(BoxInViewport());
}

QRect TPGImage::BoxInViewport() const
{
    // FBox is in content coordinates. It is shifted by the scroll values, so a box at x=0 with the
    // horizontal bar at 150 lands at x=-150.
    return FBox.translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

bool TPGImage::Scrollable() const
{
    // True only when the box is larger than the viewport in a direction whose scroll bar has a
    // range.
    return (FBox.width() > viewport()->width() && horizontalScrollBar()->maximum() > 0) ||
           (FBox.height() > viewport()->height() && verticalScrollBar()->maximum() > 0);
}

void TPGImage::Invalidate()
{
    viewport()->update();
}

void TPGImage::resizeEvent(QResizeEvent* Event)
{
    QAbstractScrollArea::resizeEvent(Event);
    // Forced, so the position and scroll values are reset to the new size.
    Layout(true);
}

void TPGImage::scrollContentsBy(int, int)
{
    // The scroll deltas are ignored, and the box is placed again from the scroll bar values.
    if (FLayouting)
        return;
    PlacePicBox();
    Invalidate();
}

// --- mapping --------------------------------------------------------------------

int TPGImage::PicBoxToImageX(int X) const
{
    // The inverse mappings below call PGScale with the two sizes swapped.
    return PGScale(X, FPixelGraphicWidth, FBox.width());
}
int TPGImage::PicBoxToImageY(int Y) const
{
    return PGScale(Y, FPixelGraphicHeight, FBox.height());
}
int TPGImage::ImageToPicBoxX(int X) const
{
    return PGScale(X, FBox.width(), FPixelGraphicWidth);
}
int TPGImage::ImageToPicBoxY(int Y) const
{
    return PGScale(Y, FBox.height(), FPixelGraphicHeight);
}

// --- properties -------------------------------------------------------------------

void TPGImage::SetAutoSize(bool Value)
{
    // The size policy is set before the rearrange, so the layout sees it.
    SetAutoSizePolicy(*this, Value, QSizePolicy::Expanding);
    SetAndRearrange(FAutoSize, Value);
}

QSize TPGImage::sizeHint() const
{
    // Falls back to the scroll area's own hint until Rearrange has stored a valid auto size.
    // Returning the same size as the minimum keeps a layout from shrinking the control below its
    // auto size.
    return FAutoSize && FAutoSizeHint.isValid() ? FAutoSizeHint : QAbstractScrollArea::sizeHint();
}

QSize TPGImage::minimumSizeHint() const
{
    return FAutoSize && FAutoSizeHint.isValid() ? FAutoSizeHint : QAbstractScrollArea::minimumSizeHint();
}

void TPGImage::SetAutoSizeLimit(int& Field, int Value)
{
    // An unchanged limit does nothing. A changed limit matters only while auto size is on.
    if (Field == Value)
        return;
    Field = Value;
    if (FAutoSize)
        Rearrange();
}

void TPGImage::SetActionMode(TActionMode Value)
{
    if (FActionMode != Value) {
        FActionMode = Value;
        Invalidate();
        // Both the viewport and the picture box are repainted.
        FPicBox->update();
    }
}

void TPGImage::SetCenter(bool Value)
{
    if (FCenter != Value) {
        FCenter = Value;
        // Only the placement changes, so the paint copy is not marked for rebuilding.
        Layout(true);
    }
}

void TPGImage::SetPalette8BitSys24BitGraphic(TPalette8BitSys24BitGraphic Value)
{
    // Out-of-range values are pulled to the nearest end of the allowed range.
    SetAndRearrange(FPalette8BitSys24BitGraphic, std::clamp(Value, pBlackWhite, pOptimized252Sys16));
}

void TPGImage::SetPalette8BitSys8BitGraphic(TPalette8BitSys8BitGraphic Value)
{
    SetAndRearrange(FPalette8BitSys8BitGraphic, std::clamp(Value, pBlackWhite, pSource));
}

void TPGImage::SetStretch(TStretch Value)
{
    if (FStretch != Value) {
        FStretch = Value;
        Layout(true);
    }
}

void TPGImage::SetStretchMode(TStretchMode Value)
{
    SetAndRearrange(FStretchMode, Value);
}

void TPGImage::SetTiling(TTiling Value)
{
    SetAndRepaint(FTiling, Value);
}

void TPGImage::SetUseThread(bool Value)
{
    if (FUseThread != Value) {
        FUseThread = Value;
        // The thread is stopped before the mode changes, and the paint copy is rebuilt under the
        // new mode.
        StopPaintThread();
        FRebuildPaint = true;
        Invalidate();
    }
}

void TPGImage::SetZoomFactor(Extended Value)
{
    // The values are compared exactly, so any different value lays the control out again.
    if (FZoomFactor != Value) {
        FZoomFactor = Value;
        Layout(true);
    }
}

int TPGImage::GetDisplayDepth() const
{
    // A value of 0 or below means the primary screen's depth, and 24 when there is no screen.
    if (FDisplayDepth > 0)
        return FDisplayDepth;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 24;
}

void TPGImage::SetDisplayDepth(int Value)
{
    if (FDisplayDepth != Value) {
        FDisplayDepth = Value;
        StopPaintThread();
        FRebuildPaint = true;
        Invalidate();
    }
}

} // namespace lumeno
