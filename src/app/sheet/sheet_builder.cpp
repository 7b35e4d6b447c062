/*
 * Lays out a thumbnail sheet and fills it cell by cell. Begin sizes the sheet from the grid,
 * refuses one too large and paints its background. TThumb::Of runs MakeThumbnail for each file on
 * worker threads and turns any failure into a message. Place then shadows each thumbnail and
 * copies it into its cell in file order, and Finish draws names, title and footer before handing
 * the sheet out. Build does all of this before it returns; Start drives the same steps through a
 * TInOrderPool in a TRun that run_ keeps until Finished or Stop.
 */
#include "app/sheet/sheet_builder.h"

#include "app/effects/frames.h"
#include "app/effects/gdi_draw.h"
#include "imagelib/filters/conv_filter.h"
#include "imagelib/format_registry.h"
#include "imagelib/parallel_ranges.h"
#include "imagelib/pg_canvas_qt.h"
#include "imagelib/pixel_graphic.h"
#include "platform/exception.h"
#include "platform/path_text.h"
#include "platform/qt/in_order_pool.h"
#include "platform/qt/qt_dialogs.h"

#include <QPainter>
#include <algorithm>

namespace lumeno {
namespace {

// Rows hold 3 bytes per pixel in blue, green, red order, so pixel x starts at byte 3 * x.
void PutPixel(std::uint8_t* row, int x, TColor color)
{
    row[3 * x] = static_cast<std::uint8_t>(GetBValue(color));
    row[3 * x + 1] = static_cast<std::uint8_t>(GetGValue(color));
    row[3 * x + 2] = static_cast<std::uint8_t>(GetRValue(color));
}

// Points outside the sheet are skipped, so a shadow may run past the right or bottom edge;
// ShadowValue darkens each channel by the ring's distance.
void Darken(TPixelGraphic& sheet, int x, int y, int ring)
{
    if (x < 0 || y < 0 || x >= sheet.GetWidth() || y >= sheet.GetHeight())
        return;
    std::uint8_t* pixel = sheet.GetScanLine(y) + 3 * x;
    for (int c = 0; c < 3; ++c)
        pixel[c] = ShadowValue(pixel[c], ring);
}

// A band that is left out takes no height; otherwise its height comes from the text height of the
// chosen font and size.
int BandOf(bool shown, const std::string& font, int size)
{
    if (!shown)
        return 0;
    return TextBandHeight(GdiTextHeight(GdiFont(QString::fromStdString(font), size)));
}

// Text centred across the sheet at Y, or "Text Too Long" from its left.
void DrawBand(QPainter& painter, int sheetWidth, int y, const std::string& text, const std::string& font, int size,
              TColor color)
{
    painter.setFont(GdiFont(QString::fromStdString(font), size));
    painter.setPen(ToQColor(color));
    const QString shown = QString::fromStdString(text);
    const int left = TitleLeft(sheetWidth, GdiTextWidth(painter.font(), shown));
    // When TitleLeft gives a negative left, the fallback text is drawn from x 0 in place of the
    // real text.
    if (left < 0)
        GdiTextOut(painter, 0, y, QStringLiteral("Text Too Long"));
    else
        GdiTextOut(painter, left, y, shown);
}

} // namespace

// A file's thumbnail, or why it could not be read: its cell stays empty and
// the reason is reported in order.
struct TSheetBuilder::TThumb {
    std::shared_ptr<TPixelGraphic> Picture;
    std::string Error;

    // Any std::exception from loading or processing becomes the error text with a null picture, so
    // one unreadable file does not end the build.
    static TThumb Of(const std::string& fileName, const TSheetOptions& options)
    {
        try {
            return {MakeThumbnail(fileName, options), {}};
        } catch (const std::exception& e) {
            return {nullptr, e.what()};
        }
    }
};

void BorderImage(TPixelGraphic& Image, TColor Color)
{
    const int w = Image.GetWidth();
    const int h = Image.GetHeight();
    if (w <= 0 || h <= 0)
        return;
    Ensure24Bit(Image);
    Image.Flush();
    // The top and bottom rows are drawn first, then the left and right columns of every row; a
    // one-row image gets its single row written twice.
    for (int y : {0, h - 1}) {
        std::uint8_t* row = Image.GetScanLine(y);
        for (int x = 0; x < w; ++x)
            PutPixel(row, x, Color);
    }
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = Image.GetScanLine(y);
        PutPixel(row, 0, Color);
        PutPixel(row, w - 1, Color);
    }
}

void DropShadowImage(TPixelGraphic& Sheet, int X, int Y, int W, int H)
{
    Ensure24Bit(Sheet);
    Sheet.Flush();
    // Ring i lies i pixels beyond the bottom and right edges and starts 6 pixels in from the left
    // and top. For a 100 x 80 picture at (10, 10), ring 0 darkens row 90 from x 16 to 110 and
    // column 110 from y 16 to 89. The column stops one row short, so the corner is darkened once
    // per ring.
    for (int i = 0; i <= 5; ++i) {
        for (int x = X + 6; x <= X + W + i; ++x)
            Darken(Sheet, x, Y + H + i, i);
        for (int y = Y + 6; y <= Y + H + i - 1; ++y)
            Darken(Sheet, X + W + i, y, i);
    }
}

void TileBackground(TPixelGraphic& Sheet, TPixelGraphic& Tile)
{
    const int tw = Tile.GetWidth();
    const int th = Tile.GetHeight();
    // With a zero-sized tile the loops below would never advance.
    if (tw <= 0 || th <= 0)
        return;
    for (int y = 0; y < Sheet.GetHeight(); y += th)
        for (int x = 0; x < Sheet.GetWidth(); x += tw)
            Sheet.CopyRect(x, y, tw, th, 0, 0, Tile);
}

std::unique_ptr<TPixelGraphic> MakeThumbnail(const std::string& FileName, const TSheetOptions& Options)
{
    auto loaded = std::make_unique<TPixelGraphic>();
    loaded->LoadFromFileAtLeast(FileName, Options.Size, Options.Size);
    int width = loaded->GetWidth();
    int height = loaded->GetHeight();
    // A JPEG decoded at 1/8 would round the fit differently from the file.
    TGraphicInfo info;
    // The file's own dimensions decide the fit when they can be read; otherwise the decoded ones
    // are used.
    if (GetGraphicFileInfo(FileName, 0, info) && info.Width > 0 && info.Height > 0) {
        width = info.Width;
        height = info.Height;
    }
    const TSheetSize fitted = FittedSize(width, height, Options.Size);
    auto thumb = std::make_unique<TPixelGraphic>();
    thumb->SetStretchMode(smPrecise);
    thumb->SetDimensions(fitted.Width, fitted.Height, pf24Bit);
    thumb->StretchFrom(*loaded);
    if (Options.AutoSharpen) {
        TConvFilter sharpen;
        sharpen.SetSharpenKernel(dsTent, false, 0.75L, Options.SharpeningFactor);
        // The filter keeps its destination's format: a palette picture
        // would make the 24-bit thumbnail a palette one.
        loaded->Assign(thumb.get());
        loaded->ApplyFilter(sharpen, *thumb);
        // Because loaded was the filter's destination, the swap leaves thumb holding the sharpened
        // picture.
        std::swap(loaded, thumb);
    }
    if (Options.AddBorder)
        BorderImage(*thumb, Options.BorderColor);
    if (Options.Bevel)
        AddBevel(*thumb, 6);
    return thumb;
}

int TitleBand(const TSheetOptions& Options)
{
    return BandOf(Options.Title, Options.TitleFont, Options.TitleSize);
}

int FooterBand(const TSheetOptions& Options)
{
    return BandOf(Options.Footer, Options.FooterFont, Options.FooterSize);
}

TSheetGrid SheetGrid(const TSheetOptions& Options)
{
    // The title and footer heights are measured from their fonts here, so the grid already leaves
    // room for both bands.
    return {Options.Cols, Options.Size, Options.HSpace, Options.VSpace, TitleBand(Options), FooterBand(Options)};
}

// Holds one build's state: copies of the options and files, the grid, the sheet being filled and
// which cells got a picture. For Start it also holds the pool and the completion event.
struct TSheetBuilder::TRun {
    TSheetOptions Options;
    std::vector<std::string> Files;
    TSheetGrid Grid;
    std::unique_ptr<TPixelGraphic> Sheet;
    // Holds one flag per file, set by Place, so that DrawNames writes names only under cells that
    // got a picture.
    std::vector<bool> Placed;
    // Builds through the event loop (main thread).
    TDoneEvent OnDone;
    // Last: its workers read the files and options.
    std::unique_ptr<TInOrderPool> Pool;
};

TSheetBuilder::TSheetBuilder() = default;

TSheetBuilder::~TSheetBuilder()
{
    // Stops any running build so its pool reports nothing to a destroyed builder.
    Stop();
}

void TSheetBuilder::Background(TPixelGraphic& Sheet, const TSheetOptions& Options)
{
    // The sheet is cleared first, so a background image that fails to load still leaves a cleared
    // sheet and the build goes on.
    Sheet.Clear();
    if (!Options.UseBGImage)
        return;
    try {
        TPixelGraphic tile;
        tile.LoadFromFile(Options.BGImage);
        TileBackground(Sheet, tile);
    } catch (const std::exception& e) {
        if (OnError)
            OnError(WithReason("Error loading file " + Options.BGImage, e.what()));
    }
}

std::shared_ptr<TSheetBuilder::TRun> TSheetBuilder::Begin(const TSheetOptions& Options,
                                                          const std::vector<std::string>& Files)
{
    // The run keeps its own copies because Start's workers read the options and files after the
    // caller's arguments may be gone.
    auto run = std::make_shared<TRun>();
    run->Options = Options;
    run->Files = Files;
    run->Grid = SheetGrid(Options);
    const TSheetSize size = SheetSize(run->Grid, static_cast<int>(Files.size()));
    // This check runs before OnSize and before any pixel memory is allocated, so a refused sheet
    // leaves nothing behind.
    if (SheetTooLarge(size))
        throw ESheetError("The glimpset would be " + std::to_string(size.Width) + " X " +
                          std::to_string(size.Height) +
                          " pixels, too large to make. Use fewer columns, a smaller size or fewer files.");
    if (OnSize)
        OnSize(size.Width, size.Height);

    run->Sheet = std::make_unique<TPixelGraphic>();
    TPixelGraphic& sheet = *run->Sheet;
    sheet.SetStretchMode(smPrecise);
    // BeginUpdate is paired with EndUpdate in Finish, and the fill colour is set before the sheet
    // is sized and cleared.
    sheet.BeginUpdate();
    sheet.SetFillColor(Options.BGColor);
    sheet.SetDimensions(size.Width, size.Height, pf24Bit);
    Background(sheet, Options);
    run->Placed.assign(Files.size(), false);
    return run;
}

void TSheetBuilder::Place(TRun& Run, int Index, const TThumb& Thumb)
{
    if (OnProcessing)
        OnProcessing(Index + 1, static_cast<int>(Run.Files.size()));
    const TPixelGraphic* picture = Thumb.Picture.get();
    // A failed file leaves its cell empty and its Placed flag false.
    if (!picture) {
        if (OnError)
            OnError(WithReason("Error loading file " + Run.Files[static_cast<size_t>(Index)], Thumb.Error));
        return;
    }
    const int w = picture->GetWidth();
    const int h = picture->GetHeight();
    const TPoint at = PicturePlace(Run.Grid, CellOrigin(Run.Grid, Index), w, h);
    // The shadow lies wholly outside the picture's rectangle, so the picture copied after it is
    // left untouched.
    if (Run.Options.DropShadow)
        DropShadowImage(*Run.Sheet, at.X, at.Y, w, h);
    Run.Sheet->CopyRect(at.X, at.Y, w, h, 0, 0, *Thumb.Picture);
    Run.Placed[static_cast<size_t>(Index)] = true;
}

std::unique_ptr<TPixelGraphic> TSheetBuilder::Finish(TRun& Run)
{
    if (Run.Options.IncFileNames)
        DrawNames(Run);
    DrawBands(*Run.Sheet, Run.Options);
    Run.Sheet->Flush();
    Run.Sheet->EndUpdate();
    // The sheet is moved out of the run, so Run.Sheet is empty afterwards.
    return std::move(Run.Sheet);
}

std::unique_ptr<TPixelGraphic> TSheetBuilder::Build(const TSheetOptions& Options,
                                                    const std::vector<std::string>& Files)
{
    const std::shared_ptr<TRun> run = Begin(Options, Files);
    // Each file has its own slot, so every worker writes only its own elements; all thumbnails are
    // held until placing starts.
    std::vector<TThumb> thumbs(Files.size());
    ParallelRanges(static_cast<int>(Files.size()), 1, [&](int, int begin, int end) {
        for (int i = begin; i < end; ++i)
            thumbs[static_cast<size_t>(i)] = TThumb::Of(Files[static_cast<size_t>(i)], Options);
    });
    // Placing happens on the caller's thread in file order, so events come in the same order as
    // with Start.
    for (size_t i = 0; i < thumbs.size(); ++i)
        Place(*run, static_cast<int>(i), thumbs[i]);
    return Finish(*run);
}

void TSheetBuilder::Start(const TSheetOptions& Options, const std::vector<std::string>& Files, TDoneEvent OnDone)
{
    // A running build is dropped before the new one is laid out, so if Begin throws, no build is
    // left running.
    Stop();
    std::shared_ptr<TRun> run = Begin(Options, Files);
    run->OnDone = std::move(OnDone);
    const TRun* work = run.get();
    // A file's error box never opens over another box: it waits for it.
    run->Pool = std::make_unique<TInOrderPool>(
        static_cast<int>(Files.size()),
        [this, work](int index) -> std::function<void()> {
            // The thumbnail is made on a worker thread, and the returned closure places it later
            // on the main thread in index order.
            auto thumb = std::make_shared<const TThumb>(
                TThumb::Of(work->Files[static_cast<size_t>(index)], work->Options));
            return [this, index, thumb] { Arrived(index, *thumb); };
        },
        [this] { Finished(); }, TQtDialogs::BoxOpen);
    // Workers stay a few files ahead of the sheet, so finished thumbnails
    // never pile up while an error box is open.
    const int threads = ParallelThreads();
    // run_ is set before the pool starts so that Arrived and Finished find this run.
    run_ = run;
    run->Pool->Start(threads, 2 * threads);
}

void TSheetBuilder::Stop()
{
    if (!run_)
        return;
    // run_ is cleared first, so Running turns false and a second Stop from inside the events
    // returns at once; the local copy keeps the run alive until its pool has stopped.
    const std::shared_ptr<TRun> run = std::move(run_);
    if (run->Pool)
        run->Pool->Stop();
}

void TSheetBuilder::Arrived(int Index, const TThumb& Thumb)
{
    // The events may start another build: the run stays until they return.
    const std::shared_ptr<TRun> run = run_;
    Place(*run, Index, Thumb);
}

void TSheetBuilder::Finished()
{
    // The run is taken from run_ before OnDone, so Running is false there and OnDone can start the
    // next build.
    const std::shared_ptr<TRun> run = std::move(run_);
    std::unique_ptr<TPixelGraphic> sheet = Finish(*run);
    if (run->OnDone)
        run->OnDone(std::move(sheet));
}

void TSheetBuilder::DrawNames(TRun& Run)
{
    QPainter& painter = Run.Sheet->GetCanvas()->Painter();
    GdiPrepare(painter);
    // Names always use Arial 8, whatever fonts the title and footer use.
    painter.setFont(GdiFont(QStringLiteral("Arial"), 8));
    painter.setPen(ToQColor(Run.Options.FontColor));
    for (size_t i = 0; i < Run.Files.size(); ++i) {
        if (!Run.Placed[i])
            continue;
        const QString name = QString::fromStdString(NameOf(Run.Files[i]));
        const TNamePlace place = NamePlace(Run.Grid, static_cast<int>(i), GdiTextWidth(painter.font(), name));
        painter.setClipRect(QRect(place.Clip.Left, place.Clip.Top, place.Clip.Width(), place.Clip.Height()));
        GdiTextOut(painter, place.X, place.Y, name);
    }
    // Clipping is turned off so that later drawing with this painter is not cut to the last name's
    // rectangle.
    painter.setClipping(false);
}

void TSheetBuilder::DrawBands(TPixelGraphic& Sheet, const TSheetOptions& Options)
{
    if (!Options.Title && !Options.Footer)
        return;
    QPainter& painter = Sheet.GetCanvas()->Painter();
    GdiPrepare(painter);
    if (Options.Title)
        DrawBand(painter, Sheet.GetWidth(), 20, Options.TitleText, Options.TitleFont, Options.TitleSize,
                 Options.TitleColor);
    if (Options.Footer)
        DrawBand(painter, Sheet.GetWidth(), FooterTop(Sheet.GetHeight(), FooterBand(Options)), Options.FooterText,
                 Options.FooterFont, Options.FooterSize, Options.FooterColor);
}

} // namespace lumeno
