/*
 * Turns one file into one thumbnail cell: the picture is read no larger than the cell needs,
 * placed by ThumbCellPlacement, resampled into Scaled only when its size or format differs, and
 * copied onto a Size x Size 24-bit cell cleared to Fill. A file that fails, holds no picture or
 * was stopped gets the question mark instead, composed the same way. TThumbWork carries the images
 * and the stop test from call to call.
 */
#include "app/thumbs/thumbnail_maker.h"

#include "app/common/file_types.h"
#include "imagelib/format_registry.h"
#include "imagelib/pixel_graphic.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace lumeno {

namespace {

// A 10 x 14 question mark, one string per row, drawn 3 times larger.
constexpr const char* kQuestionMark[] = {
    "..######..", ".########.", "###....###", "##......##", "........##", ".......###", "......###.",
    ".....###..", "....###...", "....##....", "....##....", "..........", "....##....", "....##....",
};
constexpr int kMarkScale = 3;
constexpr int kMarkSide = 48;
constexpr TColor kMarkPaper = 0x00FFFFFF;
constexpr TColor kMarkInk = 0x00800000; // navy

} // namespace

TThumbWork::TThumbWork(std::function<bool()> Stopped) : Stopped(std::move(Stopped))
{
    // Workers never ask: a damaged file only becomes a question mark.
    Source.SetReadWarningAction(pgwaIgnore);
    // Without a stop test no hook is set, and reads and resamples run to their end.
    if (!this->Stopped)
        return;
    // Source and Scaled share this hook, which sets the library's Abort flag from the stop test at
    // each progress call.
    const TPGProgressEvent hear = [stopped = this->Stopped](TObject*, int, int, bool& Abort) {
        Abort = stopped();
    };
    Source.SetOnProgress(hear);
    Scaled.SetOnProgress(hear);
}

TThumbPlacement ThumbCellPlacement(int SourceWidth, int SourceHeight, int Size)
{
    TThumbPlacement place;
    if (SourceWidth < Size && SourceHeight < Size) {
        place.Width = SourceWidth;
        place.Height = SourceHeight;
    } else if (SourceWidth > SourceHeight) {
        // 400 x 300 in a 64 cell gives 64 x 48 at X 0; a square or a portrait 300 x 400 takes the
        // else branch and gives 48 x 64 at X 8.
        place.Width = Size;
        place.Height = static_cast<int>(static_cast<std::int64_t>(Size) * SourceHeight / SourceWidth);
    } else {
        place.Width = static_cast<int>(static_cast<std::int64_t>(Size) * SourceWidth / SourceHeight);
        place.Height = Size;
    }
    // A thin picture, as 1000 x 2 in 64, would get a height of 0; it keeps 1 instead.
    place.Width = std::max(place.Width, 1);
    place.Height = std::max(place.Height, 1);
    // Only X centres: Y stays 0, so the picture is top-aligned.
    place.X = (Size - place.Width) / 2;
    return place;
}

void LoadQuestionMark(TPixelGraphic& Image)
{
    Image.SetDimensions(kMarkSide, kMarkSide, pf24Bit);
    Image.SetFillColor(kMarkPaper);
    Image.Clear();
    constexpr int rows = static_cast<int>(std::size(kQuestionMark));
    // The 30 x 42 mark centred in 48: left 9, top 3.
    const int left = (kMarkSide - 10 * kMarkScale) / 2;
    const int top = (kMarkSide - rows * kMarkScale) / 2;
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < 10; ++col)
            if (kQuestionMark[row][col] == '#')
                for (int dy = 0; dy < kMarkScale; ++dy)
                    for (int dx = 0; dx < kMarkScale; ++dx)
                        Image.SetPixelColor(left + col * kMarkScale + dx, top + row * kMarkScale + dy, kMarkInk);
}

void LoadThumbnailSource(const std::string& Path, int Size, TPixelGraphic& Source)
{
    int minWidth = Size;
    int minHeight = Size;
    TGraphicInfo info;
    // A JPEG may be decoded smaller: ask only for what the cell will show.
    if (FileTypeOf(Path) == TFileType::ftJPG && GetGraphicFileInfo(Path, 0, info) && info.Width > 0 &&
        info.Height > 0) {
        // A 4000 x 3000 JPEG with Size 64 asks for at least 64 x 48; other files, or a JPEG whose
        // header cannot be read, ask for Size x Size.
        const TThumbPlacement place = ThumbCellPlacement(info.Width, info.Height, Size);
        minWidth = place.Width;
        minHeight = place.Height;
    }
    Source.LoadFromFileAtLeast(Path, minWidth, minHeight);
}

void ComposeThumbnail(TThumbWork& Work, int Size, TColor Fill)
{
    const TThumbPlacement place = ThumbCellPlacement(Work.Source.GetWidth(), Work.Source.GetHeight(), Size);
    Work.Cell.SetDimensions(Size, Size, pf24Bit);
    Work.Cell.SetFillColor(Fill);
    Work.Cell.Clear();
    TPixelGraphic* picture = &Work.Source;
    // A 24-bit Source already at the placed size is copied without resampling.
    if (place.Width != Work.Source.GetWidth() || place.Height != Work.Source.GetHeight() ||
        Work.Source.GetPixelFormat() != pf24Bit) {
        Work.Scaled.SetDimensions(place.Width, place.Height, pf24Bit);
        Work.Scaled.StretchFrom(Work.Source);
        picture = &Work.Scaled;
    }
    Work.Cell.CopyRect(place.X, place.Y, place.Width, place.Height, 0, 0, *picture);
}

bool MakeThumbnailCell(const std::string& Path, int Size, TColor Fill, TThumbWork& Work)
{
    Work.LoadError.clear();
    try {
        LoadThumbnailSource(Path, Size, Work.Source);
        // A stopped load counts as failed even when it did not raise, so a cut-short picture is
        // never composed as loaded.
        if (Work.IsStopped())
            Work.LoadError = "stopped";
        else if (Work.Source.GetEmpty() || Work.Source.GetWidth() <= 0 || Work.Source.GetHeight() <= 0)
            Work.LoadError = "the file holds no picture";
    } catch (const std::exception& e) {
        Work.LoadError = e.what();
    }
    const bool loaded = Work.LoadError.empty();
    if (!loaded)
        LoadQuestionMark(Work.Source);
    ComposeThumbnail(Work, Size, Fill);
    return loaded;
}

QImage ThumbnailImage(TPixelGraphic& Cell)
{
    const int width = Cell.GetWidth();
    const int height = Cell.GetHeight();
    QImage image(width, height, QImage::Format_BGR888);
    // Row by row: QImage rows are padded to 4 bytes, and only width x 3 bytes of each are pixels.
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), Cell.GetScanLine(y), static_cast<std::size_t>(width) * 3);
    return image;
}

} // namespace lumeno
