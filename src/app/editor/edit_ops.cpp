/*
 * Builds new or changed pixel graphics for the editor's commands: rotations, crops, resizes,
 * filters, frames and effects chosen by a numeric tag. It also holds small helpers for zoom steps,
 * proportional sizes and parsing number fields. Most builders return a new image and leave Source
 * as it is. The Apply functions work through a 24-bit copy and draw the result back into the image
 * they are given.
 */
#include "app/editor/edit_ops.h"

#include "app/effects/fast_fx.h"
#include "app/effects/frames.h"
#include "app/effects/quarter_turn.h"
#include "imagelib/filters/conv_filter.h"
#include "imagelib/filters/point_filters.h"
#include "imagelib/pixel_graphic.h"
#include "platform/number_text.h"
#include "platform/trimmed.h"

#include <cmath>

namespace lumeno {

namespace {

// An image of the given size in Source's pixel format. For any format other than 24-bit the
// palette is copied, so the indices keep their colours.
std::unique_ptr<TPixelGraphic> SameFormat(TPixelGraphic& Source, int Width, int Height)
{
    auto image = std::make_unique<TPixelGraphic>();
    image->SetDimensions(Width, Height, Source.GetPixelFormat());
    if (Source.GetPixelFormat() != pf24Bit)
        image->AssignPalette(Source);
    return image;
}

} // namespace

std::unique_ptr<TPixelGraphic> RotatedImage(TPixelGraphic& Source, Extended Angle)
{
    // Reduced into [0, 360): -90 gives fmod -90, plus 360 makes 270, which is three quarter turns.
    Extended reduced = std::fmod(Angle, 360.0L);
    if (reduced < 0)
        reduced += 360;
    auto result = std::make_unique<TPixelGraphic>();
    if (std::fmod(reduced, 90.0L) == 0) {
        TurnQuarters(*result, Source, static_cast<int>(reduced / 90));
        return result;
    }
    // Other angles go to the general rotation with the angle as passed, into an image that starts
    // at zero size in Source's format.
    result = SameFormat(Source, 0, 0);
    result->SetRotateInterpolation(true);
    result->Rotate(true, Source, Angle);
    return result;
}

Extended DialogAngle(Extended Angle, bool CounterClockwise)
{
    // Counter-clockwise input becomes its clockwise equivalent: 30 becomes 330.
    return CounterClockwise ? 360 - Angle : Angle;
}

std::unique_ptr<TPixelGraphic> CroppedImage(TPixelGraphic& Source, int Left, int Top, int Width, int Height)
{
    auto image = SameFormat(Source, Width, Height);
    if (Source.GetPixelFormat() == pf24Bit) {
        image->CopyRect(0, 0, Width, Height, Left, Top, Source);
        return image;
    }
    // Palette indices move unchanged, even where the palette repeats a colour.
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            image->SetPixel(x, y, Source.GetPixel(Left + x, Top + y));
    return image;
}

std::unique_ptr<TPixelGraphic> ResizedImage(TPixelGraphic& Source, int Width, int Height)
{
    auto image = std::make_unique<TPixelGraphic>();
    // The result is always 24-bit, whatever Source's format.
    image->SetDimensions(Width, Height, pf24Bit);
    image->StretchFrom(Source);
    return image;
}

std::unique_ptr<TPixelGraphic> PencilDrawing(TPixelGraphic& Source)
{
    auto image = std::make_unique<TPixelGraphic>();
    image->SetDimensions(Source.GetWidth(), Source.GetHeight(), pf24Bit);
    TConvFilter contour;
    contour.SetContourKernel(dsRect, true, 1.16L, 792, true);
    image->ApplyFilter(contour, Source);
    TGrayScaleFilter grey;
    grey.SetRGBWeighting(true);
    // The contour result is then turned grey in place.
    image->ApplyFilter(grey, *image);
    return image;
}

std::unique_ptr<TPixelGraphic> PosterizedImage(TPixelGraphic& Source)
{
    auto image = std::make_unique<TPixelGraphic>();
    image->SetDimensions(Source.GetWidth(), Source.GetHeight(), pf4Bit);
    image->SetDither(false);
    image->SetRGBWeighting(false);
    // Reduces to 8 colours without dithering into a 4-bit image, then stretches Source's pixels
    // across.
    image->ReduceColors(Source, 8, false);
    image->StretchFrom(Source);
    return image;
}

std::unique_ptr<TPixelGraphic> GradientBorderImage(TPixelGraphic& Source, bool Elliptic, int Width,
                                                   TColor Color)
{
    auto image = SameFormat(Source, Source.GetWidth(), Source.GetHeight());
    image->FadeEdges(Elliptic, Width, Source, Color);
    return image;
}

std::unique_ptr<TPixelGraphic> FramedCopy(TPixelGraphic& Source,
                                          const std::function<void(TPixelGraphic&)>& Frame)
{
    auto image = std::make_unique<TPixelGraphic>();
    image->SetStretchMode(smPrecise);
    image->SetDimensions(Source.GetWidth(), Source.GetHeight(), pf24Bit);
    image->StretchFrom(Source);
    Frame(*image);
    return image;
}

Extended NextZoom(Extended Zoom, bool ZoomIn)
{
    // Steps of 0.2 inside roughly 0.3 to 3.0. Zooming in, 2.9 becomes 3.1 and 3.1 stays; zooming
    // out, 0.4 becomes 0.2 and 0.2 stays.
    if (ZoomIn)
        return Zoom < 3.0L ? Zoom + 0.2L : Zoom;
    return Zoom > 0.3L ? Zoom - 0.2L : Zoom;
}

int ProportionalSide(int NewSide, int OldSide, int OtherOldSide)
{
    // A zero or negative old side gives no ratio, so the other side is returned unchanged.
    if (OldSide <= 0)
        return OtherOldSide;
    // Keeps the aspect ratio: a new width of 300 for an old 600 by 400 gives a height of 200.
    return static_cast<int>(Round(static_cast<Extended>(NewSide) * OtherOldSide / OldSide));
}


std::optional<double> ParseDecimal(const std::string& Text)
{
    const std::optional<double> value = ParseNumber<double>(Trimmed(Text));
    // Infinities and NaN are rejected along with unparsable text.
    if (value && !std::isfinite(*value))
        return std::nullopt;
    return value;
}

std::optional<int> ParseInteger(const std::string& Text) { return ParseNumber<int>(Trimmed(Text)); }

void ApplyPixelEffect(TPixelGraphic& Image, int Tag)
{
    TPixelGraphic copy;
    AssignAs24Bit(copy, Image);
    // Both wrappers come from the same 24-bit copy, so the warp effects read src while writing
    // dst. Emboss works on dst alone.
    auto src = TFastBMP::CreateFromBitmap(copy);
    auto dst = TFastBMP::CreateFromBitmap(copy);
    if (Tag == 1)
        FishEye(*src, *dst, 1.0);
    else if (Tag == 2)
        Swirl(*src, *dst, 100);
    else
        Emboss(*dst);
    dst->Draw(Image);
}

const char* PixelEffectName(int Tag)
{
    // Any tag other than 1 or 2 names Emboss, which matches the fallback in ApplyPixelEffect.
    return Tag == 1 ? "Fisheye" : Tag == 2 ? "Swirl" : "Emboss";
}

void ApplyAmountEffect(TPixelGraphic& Image, int Tag, int Amount)
{
    TPixelGraphic copy;
    AssignAs24Bit(copy, Image);
    auto src = TFastBMP::CreateFromBitmap(copy);
    TFastBMP dst(src->Width, src->Height);
    RunAmountEffect(*src, dst, Tag, Amount);
    dst.Draw(Image);
}

void RunAmountEffect(const TFastBMP& Src, TFastBMP& Dst, int Tag, int Amount)
{
    // Spray paint reads Src and writes Dst. Every other effect first copies Src, then changes Dst
    // in place; any tag other than 1 to 3 is Mosaic with equal block sides.
    if (Tag == 1) {
        SprayPaint(Src, Dst, Amount);
        return;
    }
    Dst.Assign(Src);
    if (Tag == 2)
        MonoNoise(Dst, Amount);
    else if (Tag == 3)
        ColorNoise(Dst, Amount);
    else
        Mosaic(Dst, Amount, Amount);
}

const char* AmountEffectName(int Tag)
{
    return Tag == 1 ? "Spray Paint" : Tag == 2 ? "Monochrome Noise" : Tag == 3 ? "Color Noise" : "Mosaic";
}

} // namespace lumeno
