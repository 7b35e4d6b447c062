/*
 * Gathers what the properties dialog shows for one path and paints that dialog's background.
 * ReadFileProperties combines the format registry's info with stat data. Date, size and the
 * preview flag are set only when the path is a regular file. The format fields are copied from
 * info in every case, even when reading the info failed.
 */
#include "app/thumbs/file_properties.h"

#include "controls/shell/format_date_time.h"
#include "imagelib/format_registry.h"
#include "imagelib/pixel_graphic.h"
#include "platform/number_text.h"

#include <QDateTime>

#include <algorithm>
#include <sys/stat.h>

namespace lumeno {

namespace {
constexpr int kGradientStart = 140;
}

TFileProperties ReadFileProperties(const std::string& Path)
{
    TFileProperties props;
    props.FileName = Path;
    TGraphicInfo info;
    props.InfoRead = GetGraphicFileInfo(Path, 0, info);
    // By its bytes: a path handed to Qt as text loses a name that is no UTF-8.
    struct stat file {};
    props.Exists = ::stat(Path.c_str(), &file) == 0 && S_ISREG(file.st_mode);
    if (props.Exists) {
        const QDateTime modified = QDateTime::fromSecsSinceEpoch(file.st_mtime);
        props.Date = FormatDateTime(kShortDateFormat, modified) + FormatDateTime(" h:mm AM/PM", modified);
        props.FileSize = SizeText(file.st_size);
        // A preview needs both readable format info and a file smaller than kPreviewSizeLimit.
        props.Preview = props.InfoRead && file.st_size < kPreviewSizeLimit;
    }
    props.Type = info.FormatName;
    props.SubType = info.SubFormat;
    props.Options = info.Remarks;
    props.Width = std::to_string(info.Width);
    props.Height = std::to_string(info.Height);
    props.Colors = info.Colors;
    props.BitsPerPixel = std::to_string(info.BitCount);
    props.GraphicCount = std::to_string(info.ImageCount);
    return props;
}

// Fills a 24-bit image with a horizontal ramp in the third byte of each pixel, falling from
// kGradientStart at x = 0 toward 0 at the right edge. For example, with Width 420 and x = 210 the
// value is 140 - 140*210/420 = 70. Only the first row is computed; every other row is a copy of
// it.
void PaintPropertiesGradient(TPixelGraphic& Image, int Width, int Height)
{
    Image.SetDimensions(Width, Height, pf24Bit);
    // With a non-positive size there is nothing to draw, and GetScanLine(0) is never called.
    if (Width <= 0 || Height <= 0)
        return;
    std::uint8_t* first = Image.GetScanLine(0);
    for (int x = 0; x < Width; ++x) {
        first[3 * x] = 0;
        first[3 * x + 1] = 0;
        first[3 * x + 2] = static_cast<std::uint8_t>(kGradientStart - kGradientStart * x / Width);
    }
    for (int y = 1; y < Height; ++y)
        std::copy_n(first, 3 * Width, Image.GetScanLine(y));
    Image.Changed(&Image);
}

} // namespace lumeno
