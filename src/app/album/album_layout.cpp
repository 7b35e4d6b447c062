/*
 * Computes the page geometry and sizes for printing an album: the grid of cells, each picture
 * fitted and centred in its cell, the caption positions, and the working resolution for each
 * quality level. The functions are independent and take plain numbers, so the caller chains them,
 * for example AlbumCellLayout, then FitInCell for each cell, then a caption origin or box.
 */
#include "app/album/album_layout.h"

#include "app/album/album_file.h"
#include "platform/path_text.h"

#include <algorithm>

namespace lumeno {

TAlbumCells AlbumCellLayout(const TAlbumPage& page, int rows, int cols)
{
    // At least one row and one column, so the divisions below never divide by zero.
    rows = std::max(rows, 1);
    cols = std::max(cols, 1);
    const int usableWidth = page.Width - page.MarginLeft - page.MarginRight;
    const int usableHeight = page.Height - page.MarginTop - page.MarginBottom;
    TAlbumCells layout;
    // Integer division leaves the remainder unused at the right and bottom. With 1000 usable
    // pixels and 3 columns, cells are 333 wide and 1 pixel is left over.
    layout.CellWidth = usableWidth / cols;
    layout.CellHeight = usableHeight / rows;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            TRect cell;
            cell.Left = layout.CellWidth * c + page.MarginLeft;
            cell.Top = layout.CellHeight * r + page.MarginTop;
            cell.Right = cell.Left + layout.CellWidth;
            cell.Bottom = cell.Top + layout.CellHeight;
            // Cells are stored row by row, left to right.
            layout.Cells.push_back(cell);
        }
    return layout;
}

TRect FitInCell(const TRect& cell, double ratio, int border)
{
    const int cellWidth = cell.Width();
    const int cellHeight = cell.Height();
    int w = std::max(cellWidth - 2 * border, 1);
    // ratio is height over width. With a cell of 200x100, border 10 and ratio 0.75, w is 180 and h
    // is 135. That exceeds 80, so h becomes 80 and w becomes 107, and the left offset is (200 -
    // 107) / 2 = 46.
    int h = int(Round(ratio * w));
    if (h > cellHeight - 2 * border) {
        h = std::max(cellHeight - 2 * border, 1);
        w = int(Round(h / ratio));
    }
    w = std::max(w, 1);
    h = std::max(h, 1);
    TRect r;
    r.Left = cell.Left + (cellWidth - w) / 2;
    r.Top = cell.Top + (cellHeight - h) / 2;
    r.Right = r.Left + w;
    r.Bottom = r.Top + h;
    return r;
}

int QualityPixelsPerInch(int quality)
{
    switch (quality) {
    case aqGood:
        return 160;
    case aqBest:
        return 240;
    default:
        return 200;
    }
}

TStretchMode QualityStretchMode(int quality)
{
    return quality == aqGood ? smFast : smPrecise;
}

TStretchMode QualityViewStretchMode(int quality)
{
    switch (quality) {
    case aqGood:
        return smFast;
    case aqBest:
        return smPrecise;
    default:
        return smMedium;
    }
}

TPoint WorkPictureSize(int w, int h, int ppiX, int ppiY, int quality)
{
    const Extended q = QualityPixelsPerInch(quality);
    TPoint size;
    // The size is rescaled from the source resolution to the quality's. 3000 pixels at 300 ppi
    // with Best quality give 3000 / 300 * 240 = 2400. A zero ppi counts as 1.
    size.X = std::max(int(Trunc(Extended(w) / std::max(ppiX, 1) * q)), 1);
    size.Y = std::max(int(Trunc(Extended(h) / std::max(ppiY, 1) * q)), 1);
    return size;
}

int EmbeddedFontSize(int quality)
{
    // Six points at the quality's resolution: 200 / 72 * 6 rounds to 17, Good gives 13 and Best
    // gives 20.
    return int(Round(QualityPixelsPerInch(quality) * (1.0L / 72) * 6));
}

std::string AlbumCaptionText(int choice, const std::string& path, const std::string& caption,
                             const std::string& exifDate, const std::string& custom)
{
    const std::string name = NameOf(path);
    switch (choice) {
    case acFilename:
        return name;
    case acCaption:
        return caption;
    case acDateTime:
        return exifDate;
    case acFilenameDateTime:
        return name + "  " + exifDate;
    case acCustom:
        return custom;
    // acNone and any unknown choice give no caption.
    default:
        return {};
    }
}

TPoint UnderImageCaptionOrigin(const TRect& cell, int textWidth, int heightOfX)
{
    // The text is centred on the cell and placed 1.5 x-heights above its bottom: 15 pixels for an
    // x-height of 10.
    return {(cell.Left + cell.Right) / 2 - textWidth / 2, cell.Bottom - int(Round(heightOfX * 1.5L))};
}

TRect EmbeddedCaptionBox(int w, int h, int textWidth, int textHeight, int position)
{
    const int bw = textWidth + 10;
    const int bh = textHeight + 10;
    const bool bottom =
        position == aepBottomLeft || position == aepBottomCenter || position == aepBottomRight;
    int x = 10;
    if (position == aepTopCenter || position == aepBottomCenter)
        x = (w - bw) / 2;
    else if (position == aepTopRight || position == aepBottomRight)
        x = w - 10 - bw;
    const int y = bottom ? h - 10 - bh : 10;
    // The box is the text plus 10 pixels and sits 10 pixels from the edges. Positions other than
    // centre and right take the left edge. With w = 400 and textWidth 90, bw is 100, so centre
    // gives x = 150 and right gives x = 290.
    return {x, y, x + bw, y + bh};
}

std::string AlbumCountText(int done, int count)
{
    return std::to_string(done) + "/" + std::to_string(count) + "    ";
}

} // namespace lumeno
