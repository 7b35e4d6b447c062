/*
 * Gamma-corrects a freshly loaded image when the codec options ask for it, mapping every channel
 * value through a 256-entry power table; palette images have their palette entries mapped instead
 * of their pixels.
 */
#include "imagelib/pg_gamma.h"

#include "imagelib/codec_options_scope.h"
#include "imagelib/pg_exceptions.h"
#include "imagelib/pg_helpers.h"
#include "imagelib/pixel_graphic.h"

#include <array>
#include <cmath>

namespace lumeno {

Extended Power(Extended Base, Extended Exponent)
{
    // The exponent is tested first, so 0 to the power 0 gives 1; negative bases are refused, since
    // their logarithm is undefined.
    if (Exponent == 0)
        return 1;
    if (Base == 0)
        return 0;
    if (Base == 1)
        return 1;
    if (Base < 0)
        throw EPixelGraphic("Invalid Argument");
    return std::exp(Exponent * std::log(Base));
}

namespace {

void MapPixels(TPixelGraphic& g, const std::array<std::uint8_t, 256>& t)
{
    const int rowBytes = g.GetWidth() * 3;
    for (int y = 0; y < g.GetHeight(); ++y) {
        std::uint8_t* p = g.GetScanLine(y);
        for (int i = 0; i < rowBytes; ++i)
            p[i] = t[p[i]];
    }
}

void MapPalette(TPixelGraphic& g, const std::array<std::uint8_t, 256>& t)
{
    for (int i = 0; i < g.GetPaletteSize(); ++i) {
        const TColor c = g.GetPaletteEntry(i);
        g.SetPaletteEntry(i, RGB(t[GetRValue(c)], t[GetGValue(c)], t[GetBValue(c)]));
    }
}

} // namespace

void GammaCorrectLoadedImage(TPixelGraphic& Graphic)
{
    const TCodecOptions options = CodecOptionsInForce();
    const Extended ratio = Graphic.GetGamma() / options.DefaultGamma;
    // Ratios within 5 per cent of 1 leave the image unchanged.
    if (!options.GammaCorrectOnLoad || std::fabs(ratio - 1) <= 0.05L)
        return;
    std::array<std::uint8_t, 256> table;
    for (int i = 0; i < 256; ++i)
        table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(Round(255 * Power(i / 255.0L, ratio)));
    if (Graphic.GetPixelFormat() == pf24Bit)
        MapPixels(Graphic, table);
    else
        MapPalette(Graphic, table);
    // The image now carries the default gamma, so a second call with the same options finds ratio
    // 1 and returns.
    Graphic.SetGamma(options.DefaultGamma);
}

} // namespace lumeno
