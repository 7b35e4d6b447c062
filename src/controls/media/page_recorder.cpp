/*
 * Records the calls a QPainter makes on a paint engine as a list of variant operations, and plays
 * them back on another painter. TPageRecorder is a QPaintEngine that appends one TPageOp per state
 * change or draw call to a vector it holds by reference, so that vector must outlive it. Integer
 * overloads are stored as floating shapes with an Integral flag, so playback can call the integer
 * painter overload again. PlayPageOps visits each op with TPagePlayer, which sets state on top of
 * the target painter's starting transform and opacity and rescales fonts between the recorded and
 * target vertical DPI.
 */
#include "controls/media/page_recorder.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTextItem>

namespace lumeno {

namespace {

// Each element is made by Float's constructor from Int. A negative count gives an empty vector,
// and the max keeps reserve from receiving a wrapped size.
template <typename Float, typename Int>
std::vector<Float> ToFloat(const Int* items, int count)
{
    std::vector<Float> out;
    out.reserve(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        out.emplace_back(items[i]);
    return out;
}

// Holds the integer points of drawPoints and drawPolygon as floating points.
QPolygonF ToPolygon(const QPoint* points, int count)
{
    QPolygonF polygon;
    polygon.reserve(count);
    for (int i = 0; i < count; ++i)
        polygon.append(QPointF(points[i]));
    return polygon;
}

// Used by DrawShapes to turn a stored shape back into its integer form. Since integral shapes were
// made from ints, rounding gives back the same values.
QRect Whole(const QRectF& r)
{
    return r.toRect();
}

// The line counterpart of the rectangle overload above, picked by overload on Float.
QLine Whole(const QLineF& l)
{
    return l.toLine();
}

// Draws the shapes as recorded, through the integer call when they came
// through it.
template <typename Int, typename Float, typename Draw>
void DrawShapes(const std::vector<Float>& shapes, bool integral, Draw draw)
{
    // Shapes from the floating overload are drawn straight from the stored vector, without a copy.
    if (!integral) {
        draw(shapes.data(), int(shapes.size()));
        return;
    }
    // Int must be the integer type that Whole returns for Float: QRect for QRectF, QLine for
    // QLineF.
    std::vector<Int> whole;
    whole.reserve(shapes.size());
    for (const Float& shape : shapes)
        whole.push_back(Whole(shape));
    draw(whole.data(), int(whole.size()));
}

// Only fields whose dirty bit is set are copied; the rest keep their defaults. The player reads
// only flagged fields, so those defaults never reach a painter.
TPageState CapturedState(const QPaintEngineState& state)
{
    TPageState s;
    s.Dirty = state.state();
    if (s.Dirty & QPaintEngine::DirtyPen)
        s.Pen = state.pen();
    if (s.Dirty & QPaintEngine::DirtyBrush)
        s.Brush = state.brush();
    if (s.Dirty & QPaintEngine::DirtyBrushOrigin)
        s.BrushOrigin = state.brushOrigin();
    if (s.Dirty & QPaintEngine::DirtyBackground)
        s.BackgroundBrush = state.backgroundBrush();
    if (s.Dirty & QPaintEngine::DirtyBackgroundMode)
        s.BackgroundMode = state.backgroundMode();
    if (s.Dirty & QPaintEngine::DirtyTransform)
        s.Transform = state.transform();
    if (s.Dirty & QPaintEngine::DirtyClipEnabled)
        s.ClipEnabled = state.isClipEnabled();
    if (s.Dirty & QPaintEngine::DirtyClipRegion)
        s.ClipRegion = state.clipRegion();
    if (s.Dirty & QPaintEngine::DirtyClipPath)
        s.ClipPath = state.clipPath();
    // Both clip setters take the operation, so it is read when either the region or the path
    // changed.
    if (s.Dirty & (QPaintEngine::DirtyClipRegion | QPaintEngine::DirtyClipPath))
        s.ClipOperation = state.clipOperation();
    if (s.Dirty & QPaintEngine::DirtyHints)
        s.Hints = state.renderHints();
    if (s.Dirty & QPaintEngine::DirtyCompositionMode)
        s.Composition = state.compositionMode();
    if (s.Dirty & QPaintEngine::DirtyOpacity)
        s.Opacity = state.opacity();
    return s;
}

// Draws each recorded call on the painter; state is set relative to the
// painter's state when playing began.
class TPagePlayer {
public:
    // The base transform and opacity are taken once, at construction, so every state op is applied
    // relative to the painter as it was when playing began.
    TPagePlayer(QPainter& painter, int recordedDpiY)
        : p_(painter), baseTransform_(painter.worldTransform()), baseOpacity_(painter.opacity())
    {
        const int dpi = painter.device() ? painter.device()->logicalDpiY() : 0;
        // For example, recorded at 96 dpi and played on a 300 dpi device, fontScale_ is 0.32, and
        // a 12 pt font is drawn at 3.84 pt. Without a device, or with a non-positive DPI on either
        // side, no scaling is done.
        fontScale_ = recordedDpiY > 0 && dpi > 0 ? double(recordedDpiY) / dpi : 1.0;
    }

    void operator()(const TPageState& s) const
    {
        SetLook(s);
        // The transform is set before the clip because QPainter reads clip regions and paths in
        // the current logical coordinates.
        if (s.Dirty & QPaintEngine::DirtyTransform)
            p_.setTransform(s.Transform * baseTransform_);
        SetClip(s);
        if (s.Dirty & QPaintEngine::DirtyHints) {
            // Only these two hints are carried over; other bits in Hints leave the painter as it
            // is.
            p_.setRenderHint(QPainter::Antialiasing, s.Hints.testFlag(QPainter::Antialiasing));
            p_.setRenderHint(QPainter::SmoothPixmapTransform, s.Hints.testFlag(QPainter::SmoothPixmapTransform));
        }
        if (s.Dirty & QPaintEngine::DirtyCompositionMode)
            p_.setCompositionMode(s.Composition);
        if (s.Dirty & QPaintEngine::DirtyOpacity)
            p_.setOpacity(s.Opacity * baseOpacity_);
    }

    void operator()(const TPageRects& op) const
    {
        DrawShapes<QRect>(op.Rects, op.Integral, [this](const auto* rects, int n) { p_.drawRects(rects, n); });
    }

    void operator()(const TPageLines& op) const
    {
        DrawShapes<QLine>(op.Lines, op.Integral, [this](const auto* lines, int n) { p_.drawLines(lines, n); });
    }

    void operator()(const TPagePoints& op) const
    {
        if (op.Integral)
            p_.drawPoints(op.Points.toPolygon());
        else
            p_.drawPoints(op.Points);
    }

    void operator()(const TPagePolygon& op) const
    {
        if (op.Integral)
            DrawPolygon(op.Points.toPolygon(), op.Mode);
        else
            DrawPolygon(op.Points, op.Mode);
    }

    void operator()(const TPageEllipse& op) const
    {
        if (op.Integral)
            p_.drawEllipse(op.Rect.toRect());
        else
            p_.drawEllipse(op.Rect);
    }

    void operator()(const TPagePath& op) const { p_.drawPath(op.Path); }
    void operator()(const TPageImage& op) const { p_.drawImage(op.Target, op.Image, op.Source, op.Flags); }
    void operator()(const TPagePixmap& op) const { p_.drawPixmap(op.Target, op.Pixmap, op.Source); }
    void operator()(const TPageTiledPixmap& op) const { p_.drawTiledPixmap(op.Target, op.Pixmap, op.Offset); }

    void operator()(const TPageText& op) const
    {
        QFont font = op.Font;
        // pointSizeF is -1 for a font sized in pixels, so such fonts are not scaled.
        if (fontScale_ != 1.0 && font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * fontScale_);
        // The font stays set on the painter after the text; each text op sets its own again.
        p_.setFont(font);
        p_.drawText(op.Baseline, op.Text);
    }

private:
    void SetLook(const TPageState& s) const
    {
        if (s.Dirty & QPaintEngine::DirtyPen)
            p_.setPen(s.Pen);
        if (s.Dirty & QPaintEngine::DirtyBrush)
            p_.setBrush(s.Brush);
        if (s.Dirty & QPaintEngine::DirtyBrushOrigin)
            p_.setBrushOrigin(s.BrushOrigin);
        if (s.Dirty & QPaintEngine::DirtyBackground)
            p_.setBackground(s.BackgroundBrush);
        if (s.Dirty & QPaintEngine::DirtyBackgroundMode)
            p_.setBackgroundMode(s.BackgroundMode);
    }

    void SetClip(const TPageState& s) const
    {
        if (s.Dirty & QPaintEngine::DirtyClipEnabled)
            p_.setClipping(s.ClipEnabled);
        if (s.Dirty & QPaintEngine::DirtyClipRegion)
            p_.setClipRegion(s.ClipRegion, s.ClipOperation);
        if (s.Dirty & QPaintEngine::DirtyClipPath)
            p_.setClipPath(s.ClipPath, s.ClipOperation);
    }

    template <typename Polygon>
    void DrawPolygon(const Polygon& points, QPaintEngine::PolygonDrawMode mode) const
    {
        // Any mode other than these four draws nothing.
        switch (mode) {
        case QPaintEngine::PolylineMode:
            p_.drawPolyline(points);
            break;
        case QPaintEngine::ConvexMode:
            p_.drawConvexPolygon(points);
            break;
        case QPaintEngine::WindingMode:
            p_.drawPolygon(points, Qt::WindingFill);
            break;
        case QPaintEngine::OddEvenMode:
            p_.drawPolygon(points, Qt::OddEvenFill);
            break;
        }
    }

    // A reference: the painter must outlive the player, which lives only within PlayPageOps.
    QPainter& p_;
    QTransform baseTransform_;
    qreal baseOpacity_ = 1;
    double fontScale_ = 1.0;
};

} // namespace

// Records are made in place in the list: GCC 12 at -O3 takes a temporary
// variant moved in for one that may be uninitialised.
TPageRecorder::TPageRecorder(std::vector<TPageOp>& ops) : QPaintEngine(QPaintEngine::AllFeatures), ops_(ops) {}

// Nothing needs setting up; returning true lets QPainter::begin succeed on any device.
bool TPageRecorder::begin(QPaintDevice*)
{
    return true;
}

bool TPageRecorder::end()
{
    return true;
}

// A change to the font alone records nothing. When other bits come with it, the font bit stays in
// Dirty, but neither CapturedState nor the player acts on it.
void TPageRecorder::updateState(const QPaintEngineState& state)
{
    // Text carries its own font.
    if ((state.state() & ~QPaintEngine::DirtyFont) != 0)
        ops_.emplace_back(CapturedState(state));
}

void TPageRecorder::drawRects(const QRect* rects, int count)
{
    // true marks the shapes as integer, so playback uses the QRect overload.
    ops_.emplace_back(TPageRects{ToFloat<QRectF>(rects, count), true});
}

void TPageRecorder::drawRects(const QRectF* rects, int count)
{
    ops_.emplace_back(TPageRects{std::vector<QRectF>(rects, rects + count), false});
}

void TPageRecorder::drawLines(const QLine* lines, int count)
{
    ops_.emplace_back(TPageLines{ToFloat<QLineF>(lines, count), true});
}

void TPageRecorder::drawLines(const QLineF* lines, int count)
{
    ops_.emplace_back(TPageLines{std::vector<QLineF>(lines, lines + count), false});
}

void TPageRecorder::drawEllipse(const QRect& r)
{
    ops_.emplace_back(TPageEllipse{QRectF(r), true});
}

void TPageRecorder::drawEllipse(const QRectF& r)
{
    ops_.emplace_back(TPageEllipse{r, false});
}

void TPageRecorder::drawPath(const QPainterPath& path)
{
    ops_.emplace_back(TPagePath{path});
}

void TPageRecorder::drawPoints(const QPoint* points, int count)
{
    ops_.emplace_back(TPagePoints{ToPolygon(points, count), true});
}

void TPageRecorder::drawPoints(const QPointF* points, int count)
{
    // The points are copied, since the caller's array does not outlive this call.
    ops_.emplace_back(TPagePoints{QPolygonF(QList<QPointF>(points, points + count)), false});
}

void TPageRecorder::drawPolygon(const QPoint* points, int count, PolygonDrawMode mode)
{
    ops_.emplace_back(TPagePolygon{ToPolygon(points, count), mode, true});
}

void TPageRecorder::drawPolygon(const QPointF* points, int count, PolygonDrawMode mode)
{
    ops_.emplace_back(TPagePolygon{QPolygonF(QList<QPointF>(points, points + count)), mode, false});
}

void TPageRecorder::drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr)
{
    ops_.emplace_back(TPagePixmap{r, pm, sr});
}

void TPageRecorder::drawTiledPixmap(const QRectF& r, const QPixmap& pixmap, const QPointF& s)
{
    ops_.emplace_back(TPageTiledPixmap{r, pixmap, s});
}

void TPageRecorder::drawImage(const QRectF& r, const QImage& pm, const QRectF& sr, Qt::ImageConversionFlags flags)
{
    ops_.emplace_back(TPageImage{r, pm, sr, flags});
}

void TPageRecorder::drawTextItem(const QPointF& p, const QTextItem& textItem)
{
    // The painter draws underline, overline and strike-out as shapes itself.
    QFont font = textItem.font();
    font.setUnderline(false);
    font.setOverline(false);
    font.setStrikeOut(false);
    // The font keeps its size in the recording device's terms; the player scales it by the DPI
    // ratio.
    ops_.emplace_back(TPageText{p, textItem.text(), font});
}

void PlayPageOps(QPainter& painter, const std::vector<TPageOp>& ops, int recordedDpiY)
{
    // One player for the whole list, so the base state is the painter's state before the first op.
    const TPagePlayer player(painter, recordedDpiY);
    // Ops are applied in recorded order, so each state op affects the draws that follow it.
    // std::visit needs an overload for every alternative of TPageOp.
    for (const TPageOp& op : ops)
        std::visit(player, op);
}

} // namespace lumeno
