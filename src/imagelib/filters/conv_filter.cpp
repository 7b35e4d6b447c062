/*
 * Builds integer convolution kernels, either cell by cell through SetKernel or from recipes that
 * sample a Gaussian, tent or rectangular distribution, and applies them to images as three 8-bit
 * channels in blue, green, red order. Every recipe ends in TakeKernel, which installs a centred
 * square kernel together with its offset and factor. BeginFilter gathers the source rows, turning
 * palette images into a BGR copy, and flattens the kernel into its non-zero cells, their bounds
 * and a table of scaled sums. FilterRow splits each row into border pixels, where only cells
 * inside the image count, and an interior span summed in vectorised chunks. EndFilter frees all of
 * this run state.
 */
#include "imagelib/filters/conv_filter.h"

#include "imagelib/color_row_reader.h"
#include "imagelib/filters/color_models.h"
#include "imagelib/pg_exceptions.h"
#include "imagelib/pg_helpers.h"
#include "imagelib/pg_messages.h"
#include "platform/vectorise.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <numbers>

namespace lumeno {

namespace {

// Largest kernel side accepted by SetWidth, SetHeight and every recipe.
constexpr int MaxKernelSize = 99;

// Throws the filter's exception with the out-of-range message naming What; it never returns, so
// callers need no value after it.
[[noreturn]] void OutOfRange(const char* What)
{
    throw EPGConvFilter(GetPGLangStrS1(msgOutOfRange, What));
}

// Recipes divide by these: zero, negative or non-finite values are refused.
void CheckPositive(Extended Value, const char* What)
{
    // The negated comparison also refuses NaN, which fails every comparison.
    if (!(Value > 0) || !std::isfinite(Value))
        OutOfRange(What);
}

// A new kernel side, refused outside 1..MaxKernelSize; true when it changed.
bool ChangeSide(int& Side, int Value, const char* What)
{
    if (Value < 1 || Value > MaxKernelSize)
        OutOfRange(What);
    // Setting the same side again is a no-op, so SetWidth and SetHeight keep the existing cells in
    // that case.
    if (Value == Side)
        return false;
    Side = Value;
    return true;
}

// A centred square kernel under construction.
struct TSquareKernel {
    // Side length; cells are stored row by row, Size*Size of them, all zero at first.
    int Size = 1;
    std::vector<std::int32_t> Cells;

    explicit TSquareKernel(int ASize) : Size(ASize), Cells(static_cast<std::size_t>(ASize) * ASize, 0) {}
    std::int32_t& At(int X, int Y) { return Cells[static_cast<std::size_t>(Y) * Size + X]; }
    std::int32_t& Centre() { return At(Size / 2, Size / 2); }
    // Summed in 64 bits because up to 99*99 cells of 32-bit weights can exceed the 32-bit range.
    std::int64_t Sum() const
    {
        std::int64_t s = 0;
        for (const std::int32_t k : Cells)
            s += k;
        return s;
    }
    // Flips the sign of every weight, centre included; the recipes then overwrite the centre.
    void Negate()
    {
        for (std::int32_t& k : Cells)
            k = -k;
    }
    // A new centre weight; one that no longer fits a cell is refused.
    void SetCentre(std::int64_t Value, const char* What)
    {
        // Recipes compute centres in 64 bits, so the value is checked against the 32-bit cell
        // range before the narrowing cast.
        if (Value < std::numeric_limits<std::int32_t>::min() ||
            Value > std::numeric_limits<std::int32_t>::max())
            OutOfRange(What);
        Centre() = static_cast<std::int32_t>(Value);
    }
};

// A distribution of unit area and variance StdDev squared.
class TDistribution {
public:
    TDistribution(TDistributionShape Shape, Extended StdDev) : FShape(Shape), FS(StdDev) {}

    Extended operator()(Extended X) const
    {
        const Extended x = std::fabs(X);
        switch (FShape) {
        case dsGaussian:
            return std::exp(-X * X / (2 * FS * FS)) / (FS * std::sqrt(2 * std::numbers::pi_v<Extended>));
        case dsTent: {
            // Tent of half-width w = StdDev*sqrt(6): height 1/w at 0 falling linearly to 0 at w,
            // which gives unit area and variance w*w/6 = StdDev squared.
            const Extended w = FS * std::sqrt(6.0L);
            return x <= w ? 1 / w - x / (w * w) : 0;
        }
        default: {
            // dsRect: constant 1/(2w) over |x| <= w with w = StdDev*sqrt(3), so the variance w*w/3
            // is StdDev squared.
            const Extended w = FS * std::sqrt(3.0L);
            return x <= w ? 1 / (2 * w) : 0;
        }
        }
    }

private:
    TDistributionShape FShape;
    Extended FS;
};

// Round of a weight term that must fit a kernel cell.
std::int64_t RoundTerm(Extended Value, const char* What)
{
    // The negated test refuses NaN as well as magnitudes beyond the 32-bit range before Round sees
    // them.
    if (!(std::fabs(Value) <= std::numeric_limits<std::int32_t>::max()))
        OutOfRange(What);
    return Round(Value);
}

// Samples the distribution on a square grid: with UseDistance by each cell's distance from the
// centre, giving a round kernel, otherwise as the product of the x and y profiles. Non-rect
// weights are scaled by c so the centre gets 16, and the half-size r grows while the axis weight
// still rounds above zero. Example: Gaussian, StdDev 1, no distance: axis weights 16, 9.7, 2.2 and
// 0.18 round to 16, 10, 2 and 0, so r stops at 3, steps back to 2, and the 5 x 5 kernel sums to
// 96.
TSquareKernel DistributionKernel(TDistributionShape Shape, bool UseDistance, Extended StdDev)
{
    CheckPositive(StdDev, "StdDev");
    const TDistribution d(Shape, StdDev);
    const auto weight = [&](int dx, int dy) {
        return UseDistance ? d(std::sqrt(static_cast<Extended>(dx * dx + dy * dy))) : d(dx) * d(dy);
    };
    // Half-sizes beyond the largest kernel stop the search: the size check
    // below refuses them.
    constexpr int stop = MaxKernelSize / 2 + 1;
    int r = 0;
    // The rect density is positive out to StdDev*sqrt(3), so with StdDev 1 the loop stops at r = 2
    // and steps back to a 3 x 3 kernel.
    if (Shape == dsRect) {
        while (r <= stop && d(r) > 0)
            ++r;
    } else {
        // c makes the centre weight exactly 16: it divides by d(0) for distance kernels and by
        // d(0) squared for product kernels; a StdDev that makes c infinite or zero is refused.
        const Extended c = UseDistance ? 16 / d(0) : 16 / (d(0) * d(0));
        if (!std::isfinite(c) || !(c > 0))
            OutOfRange("StdDev");
        // The bound r <= stop ends the loop at 51 at most, which steps back to side 101 and is
        // refused below rather than looping on.
        while (r <= stop && Round(weight(r, 0) * c) > 0)
            ++r;
        // The loop ends one past the last non-zero axis weight; stepping back makes r the
        // half-size, so the side 2r+1 is odd and the centre is a real cell.
        --r;
        if (2 * r + 1 > MaxKernelSize)
            OutOfRange("TConvFilter.Width");
        TSquareKernel k(2 * r + 1);
        for (int y = 0; y < k.Size; ++y)
            for (int x = 0; x < k.Size; ++x)
                k.At(x, y) = static_cast<std::int32_t>(UseDistance ? Round(weight(x - r, y - r) * c)
                                                                   : Round((d(x - r) * c) * d(y - r)));
        return k;
    }
    // Only dsRect reaches this point; the other shapes returned above.
    --r;
    if (2 * r + 1 > MaxKernelSize)
        OutOfRange("TConvFilter.Width");
    // Cells of positive density become 1, giving a plain box average; with UseDistance and StdDev
    // 1 the corner at distance 1.41 is still inside 1.73 and stays 1.
    TSquareKernel k(2 * r + 1);
    for (int y = 0; y < k.Size; ++y)
        for (int x = 0; x < k.Size; ++x)
            k.At(x, y) = weight(x - r, y - r) > 0 ? 1 : 0;
    return k;
}

// The distribution kernel for a recipe that divides by Percent.
TSquareKernel PercentKernel(TDistributionShape Shape, bool UseDistance, Extended StdDev, Extended Percent)
{
    // Checked before the kernel is built because every caller divides 100 by Percent.
    CheckPositive(Percent, "Percent");
    return DistributionKernel(Shape, UseDistance, StdDev);
}

} // namespace

// One cell of weight 1 with the default origin 0, factor 1 and offset 0 copies every pixel
// unchanged.
TConvFilter::TConvFilter() : FKernel{1} {}

void TConvFilter::SetWidth(int Value)
{
    if (ChangeSide(FWidth, Value, "TConvFilter.Width"))
        FKernel.assign(static_cast<std::size_t>(FWidth) * FHeight, 0);
}

void TConvFilter::SetHeight(int Value)
{
    if (ChangeSide(FHeight, Value, "TConvFilter.Height"))
        FKernel.assign(static_cast<std::size_t>(FWidth) * FHeight, 0);
}

// Cells are stored row by row at Y*Width+X; indices outside the kernel throw rather than read past
// it.
int TConvFilter::GetKernel(int X, int Y) const
{
    if (X < 0 || X >= FWidth || Y < 0 || Y >= FHeight)
        throw EPGConvFilter(GetPGLangStr(msgXYIndexOutOfRange));
    return FKernel[static_cast<std::size_t>(Y) * FWidth + X];
}

// Same bounds check as GetKernel.
void TConvFilter::SetKernel(int X, int Y, int Value)
{
    if (X < 0 || X >= FWidth || Y < 0 || Y >= FHeight)
        throw EPGConvFilter(GetPGLangStr(msgXYIndexOutOfRange));
    FKernel[static_cast<std::size_t>(Y) * FWidth + X] = Value;
}

// Sizes pass through SetWidth and SetHeight for their range check; the cells they clear are then
// replaced by Cells, which must hold Size*Size weights row by row. The origin -(Size/2) centres
// the kernel: Size 5 gives -2, so cell (2, 2) lies on the output pixel.
void TConvFilter::TakeKernel(int Size, const std::vector<std::int32_t>& Cells, Extended AOffset,
                             Extended AFactor)
{
    SetWidth(Size);
    SetHeight(Size);
    FKernel = Cells;
    FOriginX = FOriginY = -(Size / 2);
    FOffset = AOffset;
    FFactor = AFactor;
}

// --- kernel recipes -------------------------------------------------------------

void TConvFilter::MakeKernel(TDistributionShape Shape, bool UseDistance, Extended StdDev)
{
    // A plain weighted mean: offset 0 and factor 1.
    const TSquareKernel k = DistributionKernel(Shape, UseDistance, StdDev);
    TakeKernel(k.Size, k.Cells, 0, 1);
}

// The blur is negated and its centre set to round(100/Percent * s). With the 5 x 5 Gaussian above
// (s = 96, centre 16) at Percent 100 the centre becomes 96 against -80 elsewhere, so the kernel
// sums to 16; at Percent 50 the centre is 192.
void TConvFilter::SetSharpenKernel(TDistributionShape Shape, bool UseDistance, Extended StdDev,
                                   Extended Percent)
{
    TSquareKernel k = PercentKernel(Shape, UseDistance, StdDev, Percent);
    const std::int64_t s = k.Sum();
    k.Negate();
    k.SetCentre(RoundTerm((100 / Percent) * s, "Percent"), "Percent");
    TakeKernel(k.Size, k.Cells, 0, 1);
}

// The centre becomes (100/Percent)*(s - kc + 1), so at Percent 100 the cells sum to 1: with s = 96
// and centre 16 the centre is 81 against -80 elsewhere.
void TConvFilter::SetDetailKernel(TDistributionShape Shape, bool UseDistance, Extended StdDev,
                                  Extended Percent)
{
    TSquareKernel k = PercentKernel(Shape, UseDistance, StdDev, Percent);
    const std::int64_t s = k.Sum(), kc = k.Centre();
    k.Negate();
    k.SetCentre(RoundTerm((100 / Percent) * (s - kc + 1), "Percent"), "Percent");
    TakeKernel(k.Size, k.Cells, 0, 1);
}

// The blur keeps its signs and its centre gains (100/Percent - 1)*s: Percent 100 changes nothing,
// while Percent 50 with s = 96 raises the centre from 16 to 112, for a sum of 192.
void TConvFilter::SetSmoothKernel(TDistributionShape Shape, bool UseDistance, Extended StdDev,
                                  Extended Percent)
{
    TSquareKernel k = PercentKernel(Shape, UseDistance, StdDev, Percent);
    const std::int64_t s = k.Sum();
    k.SetCentre(k.Centre() + RoundTerm((100 / Percent - 1) * s, "Percent"), "Percent");
    TakeKernel(k.Size, k.Cells, 0, 1);
}

void TConvFilter::SetContourKernel(TDistributionShape Shape, bool UseDistance, Extended StdDev,
                                   Extended Strength, bool WhiteBk)
{
    TSquareKernel k = DistributionKernel(Shape, UseDistance, StdDev);
    const std::int64_t s = k.Sum(), kc = k.Centre();
    k.Negate();
    // The cells sum to 1: the pixel plus S times its difference from the
    // local mean, so flat areas meet the background.
    k.Centre() = static_cast<std::int32_t>(s - kc + 1);
    // With WhiteBk the offset is 100 per cent of full scale, which Scale turns into 255, and the
    // factor is Strength; otherwise there is no offset and the factor is -Strength.
    if (WhiteBk)
        TakeKernel(k.Size, k.Cells, 100, Strength);
    else
        TakeKernel(k.Size, k.Cells, 0, -Strength);
}

// Each of 360 points on a circle of Radius, one per degree, adds 1 to the cell it rounds to, so
// the counts always sum to 360 before the centre gains (100/Percent - 1)*360, e.g. 360 more at
// Percent 50. Radius 0 puts all 360 counts in the single centre cell.
void TConvFilter::SetBlurKernel(Extended Radius, Extended Percent)
{
    CheckPositive(Percent, "Percent");
    // Refuses NaN and magnitudes over 99 before Round, so the int conversion stays in range; a
    // Radius that rounds below zero then gives n below 1 and is refused as well.
    if (!(std::fabs(Radius) <= MaxKernelSize))
        OutOfRange("TConvFilter.Width");
    const int n = static_cast<int>(Round(Radius)) * 2 + 1;
    if (n < 1 || n > MaxKernelSize)
        OutOfRange("TConvFilter.Width");
    // Counts of how often the circle of that radius passes each cell.
    TSquareKernel k(n);
    // origin is -Round(Radius), so subtracting it maps a rounded offset of -Round(Radius) to index
    // 0.
    const int origin = -(n / 2);
    for (int a = 0; a < 360; ++a) {
        const Extended angle = a * std::numbers::pi_v<Extended> / 180;
        const int x = static_cast<int>(Round(std::sin(angle) * Radius)) - origin;
        const int y = static_cast<int>(Round(std::cos(angle) * Radius)) - origin;
        ++k.At(x, y);
    }
    k.SetCentre(k.Centre() + RoundTerm((100 / Percent - 1) * static_cast<Extended>(k.Sum()), "Percent"),
                "Percent");
    TakeKernel(k.Size, k.Cells, 0, 1);
}

// --- filtering ----------------------------------------------------------------------

void TConvFilter::BeginFilter(TPixelGraphic& ASource)
{
    // The base class runs first; PrepareLookup below reads the source size through Source.
    TPGFilter::BeginFilter(ASource);
    const int width = ASource.GetWidth(), height = ASource.GetHeight();
    FRows.assign(static_cast<std::size_t>(height), nullptr);
    // 24-bit sources are read in place, their scan lines serving directly as FRows.
    if (ASource.GetPixelFormat() == pf24Bit) {
        for (int y = 0; y < height; ++y)
            FRows[static_cast<std::size_t>(y)] = ASource.GetScanLine(y);
    } else {
        // GetPixelColor's colours: black beyond the palette.
        std::uint8_t colors[256 * 3] = {};
        // Palette entries are stored blue first, the layout of 24-bit rows, so both kinds of
        // source look alike to the filtering code.
        for (int i = 0; i < std::min(ASource.GetPaletteSize(), 256); ++i) {
            const TColor c = ASource.GetPaletteEntry(i);
            colors[i * 3] = static_cast<std::uint8_t>(GetBValue(c));
            colors[i * 3 + 1] = static_cast<std::uint8_t>(GetGValue(c));
            colors[i * 3 + 2] = static_cast<std::uint8_t>(GetRValue(c));
        }
        const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
        // One buffer holds the whole converted image until EndFilter; FRows points into it row by
        // row.
        FColorCopy = AllocatePixelMemory(rowBytes * static_cast<std::size_t>(height));
        if (!FColorCopy)
            throw std::bad_alloc();
        std::vector<std::uint8_t> indices(static_cast<std::size_t>(width));
        for (int y = 0; y < height; ++y) {
            // Each row is unpacked to one index byte per pixel, and each index selects a 3-byte
            // entry; indices 0..255 stay within the 768-byte table.
            UnpackIndexRow(ASource.GetScanLine(y), ASource.GetPixelFormat(), width, indices.data());
            std::uint8_t* out = FColorCopy.get() + rowBytes * static_cast<std::size_t>(y);
            for (int x = 0; x < width; ++x)
                std::copy_n(colors + indices[static_cast<std::size_t>(x)] * 3, 3, out + x * 3);
            FRows[static_cast<std::size_t>(y)] = out;
        }
    }
    // PrepareLookup reads FCells, FKernelSum and FNarrowSums, so it must follow PrepareCells.
    PrepareCells();
    PrepareLookup();
}

void TConvFilter::EndFilter()
{
    // FRows points into the source or into FColorCopy, so the pointers are dropped together with
    // the copy; shrink_to_fit also returns the table's memory, up to 2^24 bytes.
    FRows.clear();
    FColorCopy.reset();
    FLookup.clear();
    FLookup.shrink_to_fit();
    TPGFilter::EndFilter();
}

void TConvFilter::PrepareCells()
{
    // Walks the kernel row by row into cells at (origin + column, origin + row), dropping zero
    // weights, while summing the weights and their magnitudes.
    FCells.clear();
    FKernelSum = 0;
    std::int64_t magnitude = 0;
    for (int j = 0; j < FHeight; ++j)
        for (int i = 0; i < FWidth; ++i) {
            const std::int32_t k = FKernel[static_cast<std::size_t>(j) * FWidth + i];
            FKernelSum += k;
            magnitude += std::abs(static_cast<std::int64_t>(k));
            if (k != 0)
                FCells.push_back({FOriginX + i, FOriginY + j, k});
        }
    // Channels are at most 255, so magnitude*255 bounds any channel sum: the 5 x 5 Gaussian gives
    // 96*255 = 24480, well inside 32 bits.
    FNarrowSums = magnitude * 255 <= std::numeric_limits<std::int32_t>::max();
    // all_of is true for an empty list, so a kernel with no cells leaves FShortWeights true.
    FShortWeights = std::all_of(FCells.begin(), FCells.end(), [](const TCell& c) {
        return c.K >= std::numeric_limits<std::int16_t>::min() &&
               c.K <= std::numeric_limits<std::int16_t>::max();
    });
    // Extents start at 0, so the output pixel's own position always lies inside them, even when no
    // cell sits there.
    FMinDX = FMaxDX = FMinDY = FMaxDY = 0;
    for (const TCell& c : FCells) {
        FMinDX = std::min(FMinDX, c.DX);
        FMaxDX = std::max(FMaxDX, c.DX);
        FMinDY = std::min(FMinDY, c.DY);
        FMaxDY = std::max(FMaxDY, c.DY);
    }
}

// Pixels whose whole kernel lies inside the image share one weight sum, so
// their scaled values come from a table built once per run, unless the
// table would cost more than the pixels it serves.
void TConvFilter::PrepareLookup()
{
    FLookup.clear();
    if (!FNarrowSums || FCells.empty())
        return;
    // An interior sum lies between low, every negative weight times 255, and high, every positive
    // weight times 255, so high - low + 1 entries cover it.
    std::int64_t low = 0, high = 0;
    for (const TCell& c : FCells)
        (c.K < 0 ? low : high) += static_cast<std::int64_t>(c.K) * 255;
    const std::int64_t size = high - low + 1;
    const std::int64_t values = static_cast<std::int64_t>(Source->GetWidth()) * Source->GetHeight() * 3;
    // Example: the 5 x 5 Gaussian needs 24481 entries; a 1000 x 1000 image has 3,000,000 channel
    // values and gets the table, a 100 x 100 image has 30,000, half of which is below 24481, and
    // does not.
    if (size > values / 2 || size > (std::int64_t{1} << 24))
        return;
    FLookupFirst = low;
    FLookup.resize(static_cast<std::size_t>(size));
    for (std::int64_t s = low; s <= high; ++s)
        FLookup[static_cast<std::size_t>(s - low)] = Scale(s, FKernelSum);
}

std::uint8_t TConvFilter::Scale(std::int64_t Sum, std::int64_t Weight) const
{
    // Offset is per cent of 255: 100 adds 255, 50 adds 127.5.
    const Extended offset = FOffset * 255 * 0.01L;
    // With a weight the sum becomes a mean before Factor applies; a zero weight, as when cells
    // cancel, skips the division and scales the raw sum.
    if (Weight != 0)
        return RoundToByte(FFactor * (static_cast<Extended>(Sum) / static_cast<Extended>(Weight)) + offset);
    return RoundToByte(FFactor * static_cast<Extended>(Sum) + offset);
}

void TConvFilter::BorderPixel(int X, int Y, std::uint8_t* BGR) const
{
    // Sums in 64 bits only the cells that land inside the image and divides by their own weights,
    // so near an edge a blur averages fewer pixels instead of mixing in a padding colour: a 3 x 3
    // box at a corner uses 4 cells of total weight 4.
    const int width = Source->GetWidth(), height = Source->GetHeight();
    std::int64_t r = 0, g = 0, b = 0, w = 0;
    bool used = false;
    for (const TCell& c : FCells) {
        const int sx = X + c.DX, sy = Y + c.DY;
        if (sx < 0 || sx >= width || sy < 0 || sy >= height)
            continue;
        const std::uint8_t* p = FRows[static_cast<std::size_t>(sy)] + static_cast<std::ptrdiff_t>(sx) * 3;
        b += static_cast<std::int64_t>(c.K) * p[0];
        g += static_cast<std::int64_t>(c.K) * p[1];
        r += static_cast<std::int64_t>(c.K) * p[2];
        w += c.K;
        used = true;
    }
    if (!used) {
        // No weight reaches the image here: the pixel stays as it is
        // rather than turning black.
        std::copy_n(FRows[static_cast<std::size_t>(Y)] + static_cast<std::ptrdiff_t>(X) * 3, 3, BGR);
        return;
    }
    BGR[0] = Scale(b, w);
    BGR[1] = Scale(g, w);
    BGR[2] = Scale(r, w);
}

namespace {

// Sums of this many channels are made at a time, so that every cell adds
// into sums that stay in the first-level cache.
constexpr int ChunkValues = 1536;

// One kernel cell's share of a span's channel sums. Kept apart, with
// pointers that do not overlap, so that the compiler runs it on vectors.
LUMENO_OPTIMIZE("-fvect-cost-model=dynamic") void Accumulate(std::int32_t* __restrict sums,
                                                              const std::uint8_t* __restrict src, std::int32_t k,
                                                              int n)
{
    // The sums are 32 bits; InteriorSpan, the only caller, runs only when FNarrowSums says no
    // channel sum can exceed that.
    for (int t = 0; t < n; ++t)
        sums[t] += k * src[t];
}

// The same for weights that fit 16 bits: products of 16-bit numbers, which
// vector units make in one step.
LUMENO_OPTIMIZE("-fvect-cost-model=dynamic")
void AccumulateShort(std::int32_t* __restrict sums, const std::uint8_t* __restrict src, std::int16_t k, int n)
{
    // Each byte is widened to 16 bits before the multiply; 0..255 times a 16-bit weight always
    // fits 32 bits.
    for (int t = 0; t < n; ++t)
        sums[t] += static_cast<std::int32_t>(static_cast<std::int16_t>(src[t])) * k;
}

// Three cells at once: the sums are loaded and stored a third as often.
LUMENO_OPTIMIZE("-fvect-cost-model=dynamic")
__attribute__((target_clones("avx2", "default"))) void AccumulateThree(
    std::int32_t* __restrict sums, const std::uint8_t* __restrict a, std::int16_t ka,
    const std::uint8_t* __restrict b, std::int16_t kb, const std::uint8_t* __restrict c, std::int16_t kc,
    int n)
{
    // AVX2 and default copies are built by target_clones, and the one the processor supports is
    // chosen at run time.
    for (int t = 0; t < n; ++t)
        sums[t] += static_cast<std::int32_t>(static_cast<std::int16_t>(a[t])) * ka +
                   static_cast<std::int32_t>(static_cast<std::int16_t>(b[t])) * kb +
                   static_cast<std::int32_t>(static_cast<std::int16_t>(c[t])) * kc;
}

} // namespace

// Columns X0..X1-1 of row Y, whose whole kernel lies inside the image: the
// channel sums are accumulated cell by cell over a chunk of the span.
void TConvFilter::InteriorSpan(int Y, int X0, int X1, std::uint8_t* BGR) const
{
    // Three channel values per pixel; a chunk of 1536 values covers 512 pixels.
    const int total = (X1 - X0) * 3;
    std::int32_t sums[ChunkValues];
    for (int first = 0; first < total; first += ChunkValues) {
        const int n = std::min(ChunkValues, total - first);
        std::fill_n(sums, n, 0);
        // Address of the chunk's first channel under cell c: row Y+DY, column X0+DX, then first
        // values further on.
        const auto source = [&](const TCell& c) {
            return FRows[static_cast<std::size_t>(Y + c.DY)] + static_cast<std::ptrdiff_t>(X0 + c.DX) * 3 +
                   first;
        };
        // The narrowing to 16 bits is used only when FShortWeights holds.
        const auto weight = [](const TCell& c) { return static_cast<std::int16_t>(c.K); };
        std::size_t i = 0;
        // Cells go three at a time while three remain; the rest, 0 to 2 of them, or every cell
        // when weights need 32 bits, go one by one below.
        if (FShortWeights)
            for (; i + 3 <= FCells.size(); i += 3) {
                const TCell &a = FCells[i], &b = FCells[i + 1], &c = FCells[i + 2];
                AccumulateThree(sums, source(a), weight(a), source(b), weight(b), source(c), weight(c), n);
            }
        for (; i < FCells.size(); ++i) {
            if (FShortWeights)
                AccumulateShort(sums, source(FCells[i]), weight(FCells[i]), n);
            else
                Accumulate(sums, source(FCells[i]), FCells[i].K, n);
        }
        std::uint8_t* out = BGR + static_cast<std::ptrdiff_t>(X0) * 3 + first;
        if (!FLookup.empty()) {
            // The base is shifted by FLookupFirst so that a raw sum indexes the table directly;
            // every interior sum lies between low and high.
            const std::uint8_t* lookup = FLookup.data() - FLookupFirst;
            for (int t = 0; t < n; ++t)
                out[t] = lookup[sums[t]];
        } else {
            // Without a table each value is scaled separately by the full kernel sum.
            for (int t = 0; t < n; ++t)
                out[t] = Scale(sums[t], FKernelSum);
        }
    }
}

void TConvFilter::FilterRow(int Y, std::uint8_t* BGR)
{
    const int width = Source->GetWidth(), height = Source->GetHeight();
    // A kernel of only zeros has no cells, and the row is copied unchanged.
    if (FCells.empty()) {
        std::copy_n(FRows[static_cast<std::size_t>(Y)], static_cast<std::size_t>(width) * 3, BGR);
        return;
    }
    int x0 = width, x1 = width;
    // The interior span is used only when 32-bit sums suffice and every kernel row lies inside the
    // image. Example: a centred 5 x 5 kernel on a width of 10 gives x0 = 2 and x1 = 8, so columns
    // 0, 1, 8 and 9 go through BorderPixel; otherwise x0 = x1 = width and every pixel does.
    if (FNarrowSums && Y + FMinDY >= 0 && Y + FMaxDY < height) {
        x0 = std::min(width, std::max(0, -FMinDX));
        // Clamping keeps 0 <= x0 <= x1 <= width even when the kernel is wider than the image.
        x1 = std::max(x0, std::min(width, width - FMaxDX));
    }
    for (int x = 0; x < x0; ++x)
        BorderPixel(x, Y, BGR + static_cast<std::ptrdiff_t>(x) * 3);
    if (x1 > x0)
        InteriorSpan(Y, x0, x1, BGR);
    for (int x = x1; x < width; ++x)
        BorderPixel(x, Y, BGR + static_cast<std::ptrdiff_t>(x) * 3);
}

TColor TConvFilter::FilterPixel(int X, int Y)
{
    // A single pixel goes through BorderPixel, which handles any position; the BGR result is
    // reordered into an RGB colour.
    std::uint8_t bgr[3];
    BorderPixel(X, Y, bgr);
    return RGB(bgr[2], bgr[1], bgr[0]);
}

} // namespace lumeno
