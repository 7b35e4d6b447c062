/*
 * Unit tests for the editor's image operations and helpers: rotation, cropping, zoom steps,
 * proportional sizing, number parsing, the undo store, red-eye reduction, radial adjustment,
 * colour-resolution conversion and the codec options. Most tests build a small picture with Paint
 * or test::FormatPicture, run one operation, and compare the result's size or pixel colours with
 * the source. Tests that change process-wide state, such as the numeric locale or the codec
 * options, save the old value first and put it back at the end so later tests see it unchanged.
 */
#include "app/editor/color_rez.h"
#include "app/editor/edit_ops.h"
#include "app/editor/edit_undo.h"
#include "app/editor/radial_adjust.h"
#include "app/editor/red_eye.h"
#include "imagelib/pg_globals.h"
#include "imagelib/pixel_graphic.h"
#include "support/format_pictures.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

namespace lumeno {
namespace {

// Gives each pixel a colour made from both of its coordinates, so a pixel moved to the wrong place
// usually shows a different colour. For example, (2, 1) becomes RGB(58, 41, 3).
void Paint(TPixelGraphic& g, int w, int h)
{
    g.SetDimensions(w, h, pf24Bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            g.SetPixelColor(x, y, RGB((x * 29) & 255, (y * 41) & 255, (x + y) & 255));
}

TEST(EditOps, QuarterTurnsAreExactAndOtherAnglesUntrimmed)
{
    // The sizes mix odd and even and wide and tall, so an off-by-one in the quarter-turn index
    // mapping shows up in at least one of them.
    for (const auto& [w, h] : {std::pair{7, 5}, std::pair{6, 4}, std::pair{5, 8}}) {
        TPixelGraphic g;
        Paint(g, w, h);
        auto r90 = RotatedImage(g, 90), r270 = RotatedImage(g, -90), r360 = RotatedImage(g, 360);
        ASSERT_EQ(r90->GetWidth(), h);
        ASSERT_EQ(r90->GetHeight(), w);
        // A +90 turn is clockwise: the source's top-left corner lands at the top-right of the
        // result, whose width is h, so (0, 0) goes to (h - 1, 0).
        EXPECT_EQ(r90->GetPixelColor(h - 1, 0), g.GetPixelColor(0, 0));
        // The bottom-right corner moves to the bottom-left, which completes the clockwise mapping.
        EXPECT_EQ(r90->GetPixelColor(0, w - 1), g.GetPixelColor(w - 1, h - 1));
        // A -90 turn is counter-clockwise, so the top-left corner goes to the bottom-left corner
        // (0, w - 1).
        EXPECT_EQ(r270->GetPixelColor(0, w - 1), g.GetPixelColor(0, 0));
        ASSERT_EQ(r360->GetWidth(), w);
        EXPECT_EQ(r360->GetPixelColor(w - 1, h - 1), g.GetPixelColor(w - 1, h - 1));
    }
    TPixelGraphic g;
    Paint(g, 40, 30);
    // An angle that is not a quarter turn enlarges the canvas. The result must be exactly as large
    // as the library's own Rotate makes it, so RotatedImage must not trim that canvas.
    auto r45 = RotatedImage(g, 45);
    TPixelGraphic library;
    library.Rotate(true, g, 45);
    EXPECT_EQ(r45->GetWidth(), library.GetWidth());
    EXPECT_EQ(r45->GetHeight(), library.GetHeight());
    // With the flag set, 30 becomes 360 - 30 = 330. This is the value the rotate dialog reports
    // when its counter-clockwise button is checked.
    EXPECT_DOUBLE_EQ(static_cast<double>(DialogAngle(30, true)), 330.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(DialogAngle(30, false)), 30.0);
}

TEST(EditOps, CropKeepsFormatAndPalette)
{
    TPixelGraphic g;
    g.SetDimensions(10, 8, pf8Bit);
    g.SetPaletteSize(256);
    g.SetPaletteEntry(9, RGB(1, 2, 3));
    // Palette index 9 sits at (4, 3). A crop starting at (3, 2) moves it to (1, 1).
    g.SetPixel(4, 3, 9);
    auto c = CroppedImage(g, 3, 2, 4, 5);
    EXPECT_EQ(c->GetPixelFormat(), pf8Bit);
    EXPECT_EQ(c->GetWidth(), 4);
    EXPECT_EQ(c->GetHeight(), 5);
    // The raw index and its palette colour must both survive, so the crop has to carry over the
    // palette and not only the pixel values.
    EXPECT_EQ(c->GetPixel(1, 1), 9u);
    EXPECT_EQ(c->GetPixelColor(1, 1), RGB(1, 2, 3));
}

TEST(EditOps, ZoomClicksStopAtTheirLimits)
{
    Extended z = 1.0L;
    int clicks = 0;
    // The loop stops when NextZoom returns its input unchanged, which marks the limit. clicks
    // counts only the steps that changed the zoom.
    for (Extended next = NextZoom(z, true); next != z; next = NextZoom(z, true), ++clicks)
        z = next;
    EXPECT_EQ(clicks, 10);
    EXPECT_GE(static_cast<double>(z), 3.0);
    EXPECT_LT(static_cast<double>(z), 3.2);
    z = 1.0L;
    // The same walk downwards has to end at a lower limit between 0.1 and 0.3.
    for (Extended next = NextZoom(z, false); next != z; next = NextZoom(z, false))
        z = next;
    EXPECT_LE(static_cast<double>(z), 0.3);
    EXPECT_GT(static_cast<double>(z), 0.1);
}

TEST(EditOps, ProportionsRoundHalfToEven)
{
    // The scale is 320 / 640 × 480 = 240.
    EXPECT_EQ(ProportionalSide(320, 640, 480), 240);
    // 333 × 480 / 640 = 249.75, which rounds to 250.
    EXPECT_EQ(ProportionalSide(333, 640, 480), 250);
    // 6 × 480 / 640 = 4.5 lies exactly halfway, so it rounds to the even value 4, not 5.
    EXPECT_EQ(ProportionalSide(6, 640, 480), 4);
    // A zero reference side returns the other side, 480, unchanged instead of dividing by zero.
    EXPECT_EQ(ProportionalSide(5, 0, 480), 480);
}

TEST(EditOps, NumbersUseAPointWhateverTheLocale)
{
    // The locale name is copied into a std::string because the pointer that setlocale returns can
    // be overwritten by the next setlocale call.
    const std::string old = std::setlocale(LC_NUMERIC, nullptr);
    // This locale writes decimals with a comma, so parsing must ignore the locale. If the locale
    // is not installed, setlocale fails and the checks run under the old locale.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_DOUBLE_EQ(ParseDecimal("-0.02").value(), -0.02);
    EXPECT_DOUBLE_EQ(ParseDecimal(" 2.5 ").value(), 2.5);
    std::setlocale(LC_NUMERIC, old.c_str());
    // Each of these is rejected: a comma decimal, an empty string, a value that overflows to
    // infinity, and NaN.
    EXPECT_FALSE(ParseDecimal("0,5"));
    EXPECT_FALSE(ParseDecimal(""));
    EXPECT_FALSE(ParseDecimal("1e999"));
    EXPECT_FALSE(ParseDecimal("nan"));
    EXPECT_EQ(ParseInteger("+17").value(), 17);
    // Trailing characters and a value out of the integer range both return an empty optional.
    EXPECT_FALSE(ParseInteger("17a"));
    EXPECT_FALSE(ParseInteger("99999999999"));
}

TEST(EditUndo, CaptionsFollowTheSnapshot)
{
    TEditUndo undo;
    // With nothing stored, the caption is the bare word; after a Push it names the latest
    // snapshot.
    EXPECT_EQ(undo.Caption(), "Undo");
    undo.Push(std::make_unique<TPixelGraphic>(), "Crop");
    EXPECT_EQ(undo.Caption(), "Undo Crop");
    undo.Push(std::make_unique<TPixelGraphic>(), "Rotate");
    EXPECT_EQ(undo.Caption(), "Undo Rotate");
    // Take hands back the snapshot. Afterwards nothing is available and the caption returns to the
    // bare word.
    EXPECT_TRUE(undo.Take());
    EXPECT_FALSE(undo.Available());
    EXPECT_EQ(undo.Caption(), "Undo");
}

TEST(RedEye, ThresholdsAndCircle)
{
    // Returns true when the lone pixel turned black, meaning it was treated as part of an eye at
    // that slider position.
    auto count = [](int position, TColor colour) {
        TPixelGraphic g;
        g.SetDimensions(1, 1, pf24Bit);
        g.SetPixelColor(0, 0, colour);
        ReduceRedEye(g, TRedEyeThresholds::FromPosition(position));
        return g.GetPixelColor(0, 0) == 0;
    };
    // Each colour probes the limits that FromPosition derives for slider position 80.
    EXPECT_TRUE(count(80, RGB(21, 179, 179)));
    EXPECT_FALSE(count(80, RGB(20, 0, 0)));
    EXPECT_FALSE(count(80, RGB(200, 180, 0)));
    // A negative position gives different limits, probed the same way.
    EXPECT_TRUE(count(-50, RGB(151, 49, 49)));
    EXPECT_FALSE(count(-50, RGB(150, 0, 0)));
    EXPECT_FALSE(count(-50, RGB(200, 50, 0)));

    TPixelGraphic g;
    g.SetDimensions(4, 4, pf24Bit);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            g.SetPixelColor(x, y, RGB(250, 10, 10));
    // The picture is 4×4 and every pixel is strongly red, so only the circle limits which pixels
    // turn black.
    ReduceRedEye(g, TRedEyeThresholds::FromPosition(0));
    // Radius 2 around (2, 2): the corners at (0, 0) .. are outside.
    EXPECT_NE(g.GetPixelColor(0, 0), 0u);
    // (0, 3) lies √5 ≈ 2.24 from (2, 2), outside radius 2, so it keeps its colour.
    EXPECT_NE(g.GetPixelColor(0, 3), 0u);
    // (0, 2) and (2, 0) lie exactly 2 away and turn black, so a pixel on the edge counts as inside
    // the circle.
    EXPECT_EQ(g.GetPixelColor(0, 2), 0u);
    EXPECT_EQ(g.GetPixelColor(3, 3), 0u);
    EXPECT_EQ(g.GetPixelColor(2, 0), 0u);
}

// The selection handed to the red-eye routine may come in any format; the
// red middle of the picture turns black in each.
TEST(RedEye, EveryPixelFormatBecomesTwentyFourBit)
{
    // The 31×21 picture has its centre at (15, 10).
    for (const std::uint8_t format : test::AllPixelFormats) {
        TPixelGraphic g;
        test::FormatPicture(g, 31, 21, format);
        // The colour check runs only when the format kept the centre as pure or half red. Every
        // format must still end up 24-bit.
        const bool red = g.GetPixelColor(15, 10) == RGB(255, 0, 0) || g.GetPixelColor(15, 10) == RGB(128, 0, 0);
        ReduceRedEye(g, TRedEyeThresholds::FromPosition(0));
        // The routine converts its input to 24-bit whatever format it arrives in.
        ASSERT_EQ(g.GetPixelFormat(), pf24Bit) << int(format);
        if (red) {
            EXPECT_EQ(g.GetPixelColor(15, 10), RGB(0, 0, 0)) << int(format);
        }
    }
}

TEST(RadialAdjust, EveryPixelFormatGivesATwentyFourBitResult)
{
    for (const std::uint8_t format : test::AllPixelFormats) {
        TPixelGraphic g, r;
        test::FormatPicture(g, 31, 21, format);
        // Empty braces select the default parameters. The result goes into r, and g is left as the
        // source.
        RadialAdjust(g, r, {});
        EXPECT_EQ(r.GetPixelFormat(), pf24Bit) << int(format);
        EXPECT_EQ(r.GetWidth(), 31);
    }
}

TEST(RadialAdjust, IdentityAndDefaultSampling)
{
    TPixelGraphic g, r;
    Paint(g, 31, 21);
    // These parameters leave every pixel of the result equal to the source's.
    RadialAdjust(g, r, {0, 0, 0, 1});
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 31; ++x)
            ASSERT_EQ(r.GetPixelColor(x, y), g.GetPixelColor(x, y)) << x << "," << y;

    // A horizontal ramp: at r = 1 (cx = 15) the source lies 0.98 x cx from
    // the centre: x = 30 samples 29.7; x = 0 lands on 0.3, whose corner is
    // the pixel itself, which is then copied.
    TPixelGraphic ramp, out;
    ramp.SetDimensions(31, 21, pf24Bit);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 31; ++x)
            ramp.SetPixelColor(x, y, RGB(x * 8, 0, 0));
    RadialAdjust(ramp, out, {});
    EXPECT_EQ(GetRValue(out.GetPixelColor(0, 10)), 0u);
    // The sample at 29.7 gives 29.7 × 8 = 237.6, which rounds to 238.
    EXPECT_EQ(GetRValue(out.GetPixelColor(30, 10)), static_cast<unsigned>(std::nearbyint((15 + 14.7) * 8)));

    TPixelGraphic thin, same;
    // The picture is only two pixels wide. With non-zero parameters, its corner (1, 8) still has
    // to equal the source's corner.
    Paint(thin, 2, 9);
    RadialAdjust(thin, same, {1, 2, 3, 4});
    EXPECT_EQ(same.GetPixelColor(1, 8), thin.GetPixelColor(1, 8));
    // Angles come out non-negative: (0, -1) gives 3π/2, where atan2 would give -π/2.
    // std::acos(-1.0) supplies π.
    EXPECT_DOUBLE_EQ(BarrelAngle(0, -1), 3 * std::acos(-1.0) / 2);
    EXPECT_DOUBLE_EQ(BarrelAngle(-1, 0), std::acos(-1.0));
}

TEST(ColorRez, PaletteTypesAndOptimisedCounts)
{
    TPixelGraphic g;
    Paint(g, 20, 10);
    TColorRezChoice c;
    c.PixelFormat = pf8Bit;
    c.Palette = pGray256;
    // The fixed grey palette is kept as the result's palette type.
    auto grey = ColorRezImage(g, c);
    EXPECT_EQ(grey->GetPixelFormat(), pf8Bit);
    EXPECT_EQ(grey->GetPaletteType(), pGray256);
    c.PixelFormat = pf4Bit;
    c.Palette = pNone;
    c.Colors = 5;
    c.Dither = false;
    // An optimised 4-bit result must fit within the 16 entries that 4 bits can index, and the
    // dither flag has to be carried over.
    auto optimised = ColorRezImage(g, c);
    EXPECT_EQ(optimised->GetPixelFormat(), pf4Bit);
    EXPECT_LE(optimised->GetPaletteSize(), 16);
    EXPECT_FALSE(optimised->GetDither());
    c.PixelFormat = pf1Bit;
    c.Palette = pBlackWhite;
    EXPECT_EQ(ColorRezImage(g, c)->GetPaletteType(), pBlackWhite);
    // A first count of 17 fails, and so does a second count of 1. The dialog test refuses the same
    // values in its 4-bit box and its 8-bit box.
    EXPECT_TRUE(ColorCountsValid(2, 256));
    EXPECT_FALSE(ColorCountsValid(17, 252));
    EXPECT_FALSE(ColorCountsValid(16, 1));
}

TEST(SaveOptions, RoundTripThroughTheLibrary)
{
    // The codec options are shared by the whole process. They are saved here and restored at the
    // end so other tests keep their values.
    const TCodecOptions old = CodecOptions();
    TCodecOptions o;
    o.JPEGWriteDCTMethod = 2;
    o.JPEGQuality = 55;
    o.JPEGProgressive = true;
    o.JPEGReadDCTMethod = 1;
    o.PxMBinary = false;
    // This is the same code that the save-options dialog stores for its PackBits button.
    o.TIFFCompression = 32773;
    o.TIFFByteOrder = 1;
    o.TIFFWriteCMYK = true;
    o.TIFFWhiteIsZero = true;
    o.TIFFResolutionUnit = 1;
    // Resolutions are numerator and denominator pairs, so the denominators must survive the round
    // trip as well.
    o.TIFFXResolution = {72, 2};
    o.TIFFYResolution = {96, 3};
    o.PNGWriteGamma = true;
    o.DefaultGamma = 1.8L;
    o.GammaCorrectOnLoad = true;
    SetCodecOptions(o);
    const TCodecOptions back = CodecOptions();
    // Both a fresh call and the copy taken just before it are checked, so the stored values
    // persist beyond a single read.
    EXPECT_EQ(CodecOptions().JPEGQuality, 55);
    EXPECT_EQ(CodecOptions().TIFFCompression, 32773);
    EXPECT_EQ(back.TIFFYResolution.Denominator, 3);
    EXPECT_EQ(back.TIFFResolutionUnit, 1);
    EXPECT_DOUBLE_EQ(static_cast<double>(back.DefaultGamma), 1.8);
    EXPECT_TRUE(back.GammaCorrectOnLoad && back.PNGWriteGamma && back.TIFFWriteCMYK && !back.PxMBinary);
    SetCodecOptions(old);
}

} // namespace
} // namespace lumeno
