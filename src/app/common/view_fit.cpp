/*
 * Decides how the main viewer shows a file and at what size. FitToPanelSize fits a picture inside
 * a panel with a margin, keeping its aspect; DecodeSize uses that fit to decide whether decoding
 * smaller is worthwhile. The remaining helpers give the AVI thumbnail box and the type and status
 * texts.
 */
#include "app/common/view_fit.h"

#include "app/common/file_types.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace lumeno {

namespace {

int RoundEven(double Value)
{
    // nearbyint rounds in the current rounding mode, by default to the nearest value with ties to
    // even.
    return static_cast<int>(std::nearbyint(Value));
}

} // namespace

QSize FitToPanelSize(QSize Panel, QSize Picture)
{
    if (Picture.width() <= 0 || Picture.height() <= 0 || Panel.width() <= 0 || Panel.height() <= 0)
        return {};
    const double panelRatio = double(Panel.height()) / Panel.width();
    const double ratio = double(Picture.height()) / Picture.width();
    int w, h;
    // A panel at least as tall relative to its width as the picture fills its width: panel 400x300
    // and picture 800x600 give 392x294; panel 400x200 with the same picture takes the height
    // branch, giving 256x192.
    if (panelRatio - ratio >= 0) {
        w = Panel.width() - 8;
        h = RoundEven(w * ratio);
    } else {
        h = Panel.height() - 8;
        w = RoundEven(h / ratio);
    }
    // A panel under 8 pixels still gets a viewer that can be seen again.
    return {std::max(w, 1), std::max(h, 1)};
}

TShowKind ShowKindOf(const std::string& FileName)
{
    switch (FileTypeOf(FileName)) {
    case TFileType::ftAVI:
        return TShowKind::Movie;
    case TFileType::ftGIF:
        return TShowKind::Animation;
    case TFileType::ftWMF:
    case TFileType::ftICO:
        return TShowKind::Box;
    default:
        return TShowKind::Still;
    }
}

QSize DecodeSize(QSize Panel, QSize Full)
{
    const QSize shown = FitToPanelSize(Panel, Full);
    // Decoding is reduced only when the fit is at most half the full size on both sides: full
    // 4000x3000 in a 400x300 panel decodes at 392x294, full 600x450 at 600x450.
    if (!shown.isValid() || shown.width() * 2 > Full.width() || shown.height() * 2 > Full.height())
        return Full;
    return shown;
}

QSize ShrinkAviSize(QSize Frame)
{
    // A frame without area gets the full square box.
    if (Frame.width() <= 0 || Frame.height() <= 0)
        return {145, 145};
    const double ratio = double(Frame.height()) / Frame.width();
    // The longer side becomes 145: 320x240 gives 145x109, 240x320 gives 109x145.
    if (ratio > 1.0)
        return {std::max(RoundEven(145 / ratio), 1), 145};
    return {145, std::max(RoundEven(145 * ratio), 1)};
}

std::string ShowExt(const std::string& FileName)
{
    // The three characters are counted after UTF-8 decoding, in QString units.
    return QString::fromStdString(FileExtension(FileName)).left(3).toUpper().toStdString();
}

std::string PictureText(const std::string& Name, int Width, int Height)
{
    return " " + Name + "  (" + std::to_string(Width) + " x " + std::to_string(Height) + ")";
}

} // namespace lumeno
