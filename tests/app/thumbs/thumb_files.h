#pragma once
// Pictures the thumbnail tests write with the library's own writers, and a
// picture slow to draw.

#include "imagelib/pixel_graphic.h"
#include "support/metafile_builder.h"

#include <string>

namespace lumeno::test {

// A w x h 24-bit picture in one colour, or a diagonal gradient (so scaling
// faults show), written by the writer of the file's extension.
inline void WriteSolidImage(const std::string& path, int w, int h, TColor color)
{
    TPixelGraphic image;
    image.SetDimensions(w, h, pf24Bit);
    image.SetFillColor(color);
    image.Clear();
    image.SaveToFile(path);
}

inline void WriteGradientImage(const std::string& path, int w, int h)
{
    TPixelGraphic image;
    image.SetDimensions(w, h, pf24Bit);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = image.GetScanLine(y);
        for (int x = 0; x < w; ++x) {
            row[3 * x] = static_cast<std::uint8_t>(255 * x / w);
            row[3 * x + 1] = static_cast<std::uint8_t>(255 * y / h);
            row[3 * x + 2] = static_cast<std::uint8_t>(128 + 127 * (x + y) / (w + h));
        }
    }
    image.SaveToFile(path);
}

// A 2000 x 1500 metafile of many large filled ellipses: seconds to draw,
// however small the picture wanted.
inline TBytes SlowMetafile()
{
    constexpr std::uint16_t setWindowExt = 0x020C, createBrush = 0x02FC, selectObject = 0x012D,
                            ellipse = 0x0418;
    TWMFBuilder shapes;
    shapes.Words(setWindowExt, {1500, 2000}).Words(createBrush, {0, 0xFF, 0, 0}).Words(selectObject, {0});
    for (int i = 0; i < 2000; ++i)
        shapes.Words(ellipse, {1500 - i % 50, 2000 - i % 50, i % 50, i % 50});
    TBytes bytes = PlaceableHeader(0, 0, 2000, 1500, 96);
    const TBytes body = shapes.Build(1);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

} // namespace lumeno::test
