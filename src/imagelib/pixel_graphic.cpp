/*
 * Keeps a pixel buffer of width × height in one of four pixel formats (1, 4, 8 or 24 bits), with
 * each row padded to a multiple of 4 bytes. Beside it sit a palette of up to 256 colours and a
 * 256-word colour table in DIB layout that mirrors the palette. SetDimensions is the one path that
 * reallocates the buffer, and the width, height and format setters all go through it. Palette
 * edits keep the table, the palette type, the last-colour memo and the colour cache in step.
 * ColorToIndex turns colours into pixel values, and Changed stays silent while an update bracket
 * is open.
 */
#include "imagelib/pixel_graphic.h"

#include "imagelib/codec_options_scope.h"
#include "imagelib/pg_canvas_base.h"
#include "imagelib/pg_exceptions.h"
#include "imagelib/pg_helpers.h"
#include "imagelib/pg_messages.h"

#include <cstring>

namespace lumeno {

namespace {

// Restores the update count also when an operation raises.
class TUpdateGuard {
public:
    // Pairs BeginUpdate with the EndUpdate in the destructor, so a raising Assign still closes its
    // bracket and Changed fires once, at the end.
    explicit TUpdateGuard(TPixelGraphic& g) : g_(g) { g_.BeginUpdate(); }
    ~TUpdateGuard() { g_.EndUpdate(); }
    TUpdateGuard(const TUpdateGuard&) = delete;
    TUpdateGuard& operator=(const TUpdateGuard&) = delete;

private:
    TPixelGraphic& g_;
};

// Indexed by pixel format without a range check, so the format must be 0 to 3; SetDimensions makes
// sure of this by rejecting formats above pf24Bit before it uses this table.
constexpr int BitsPerPixelOf(std::uint8_t format)
{
    constexpr int bits[4] = {1, 4, 8, 24};
    return bits[format];
}

// 24-bit gives 0, so SetDimensions cuts any palette down to zero entries when the format becomes
// true colour.
constexpr int ColorCountOf(std::uint8_t format)
{
    constexpr int counts[4] = {2, 16, 256, 0};
    return counts[format];
}

// 0x00RRGGBB, the layout of a DIB colour-table entry read as a 32-bit word.
constexpr std::uint32_t ColorTableEntry(TColor c)
{
    // Example: R 0x12, G 0x34, B 0x56 gives 0x00123456, which a little-endian word stores as the
    // bytes 56 34 12 00: blue, green, red, then a zero byte.
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

bool IsGrey(TColor c)
{
    return GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c);
}

// Cell of the 5-6-5 colour cache.
constexpr int CacheCell(int r5, int g6, int b5)
{
    // Red and blue get 5 bits (0..31) and green gets 6 (0..63), so the cells run from 0 to 65535.
    // Example: r5 31, g6 32, b5 0 gives 63488 + 1024 + 0 = 64512.
    return r5 * 2048 + g6 * 32 + b5;
}

} // namespace

// Allocate refuses any buffer of this many bytes or more, and the value can be changed at run
// time.
std::int64_t ImageSizeLimit = MaxImageSize;

// The gamma comes from the codec options in force when the object is built.
TPixelGraphic::TPixelGraphic() : FGamma(CodecOptionsInForce().DefaultGamma) {}

TPixelGraphic::~TPixelGraphic()
{
    // Pending canvas output is written into the pixels before the canvas gives up its handle.
    if (FCanvas) {
        Flush();
        FCanvas->ReleaseHandle();
    }
}

// --- geometry and format ------------------------------------------------------

void TPixelGraphic::SetDimensions(int AWidth, int AHeight, std::uint8_t APixelFormat)
{
    if (AWidth < 0)
        throw EPGInvalidSize(GetPGLangStr(msgNegativeWidth));
    if (AHeight < 0)
        throw EPGInvalidSize(GetPGLangStr(msgNegativeHeight));
    if (APixelFormat > pf24Bit)
        throw EPixelGraphic(GetPGLangStrS1(msgInvalidValue, "PixelFormat"));
    // With the same geometry, the buffer and palette are kept and only refilled with the fill
    // colour through Clear, which does nothing when there are no pixels.
    if (AWidth == FWidth && AHeight == FHeight && APixelFormat == FPixelFormat) {
        Clear();
        return;
    }
    // Pending canvas drawing is flushed and the handle released while the old buffer still exists,
    // and only then is the buffer freed.
    Flush();
    ReleaseCanvasHandle();
    FBits.reset();
    FWidth = AWidth;
    FHeight = AHeight;
    FPixelFormat = APixelFormat;
    // The stride is computed in 64 bits so that wide images cannot overflow. Examples: 1-bit at
    // width 10 gives (10 + 31) / 32 × 4 = 4 bytes; 24-bit at width 3 gives (72 + 31) / 32 × 4 = 12
    // bytes.
    const std::int64_t stride =
        ((static_cast<std::int64_t>(BitsPerPixelOf(APixelFormat)) * AWidth + 31) / 32) * 4;
    FImageSize = stride * AHeight;
    FStride = static_cast<int>(stride);
    // A zero width or height leaves FBits null and skips the palette work and the allocation.
    if (FImageSize == 0) {
        Changed(this);
        return;
    }
    const int colors = ColorCountOf(APixelFormat);
    // Example: a 256-entry palette going to pf4Bit keeps only its first 16 entries.
    if (GetPaletteSize() > colors)
        SetPaletteSize(colors);
    if (APixelFormat == pf24Bit && FPaletteType != pTrueColor) {
        FPaletteType = pTrueColor;
        FLastColorStale = true;
    }
    // The table is rebuilt from the trimmed palette before the buffer is allocated.
    RebuildColorTable();
    Allocate();
    Changed(this);
}

void TPixelGraphic::Allocate()
{
    // At or above the limit the allocation is skipped, FBits stays null from the reset in
    // SetDimensions, and the failure branch below runs.
    if (FImageSize < ImageSizeLimit)
        FBits = AllocatePixelMemory(static_cast<std::size_t>(FImageSize));
    if (!FBits) {
        // Never keep a size without pixels behind it.
        FWidth = FHeight = FStride = 0;
        // The new pixel format and palette set by SetDimensions stay in place, with the size at
        // zero.
        FImageSize = 0;
        throw EPixelGraphic(GetPGLangStrS1(msgFailed, "CreateDIBSection"));
    }
}

void TPixelGraphic::SetWidth(int Value)
{
    // An equal value does nothing here, whereas SetDimensions would clear the pixels.
    if (Value != FWidth)
        SetDimensions(Value, FHeight, FPixelFormat);
}

void TPixelGraphic::SetHeight(int Value)
{
    if (Value != FHeight)
        SetDimensions(FWidth, Value, FPixelFormat);
}

void TPixelGraphic::SetPixelFormat(std::uint8_t Value)
{
    if (Value != FPixelFormat)
        SetDimensions(FWidth, FHeight, Value);
}

int TPixelGraphic::GetBitsPerPixel() const
{
    return BitsPerPixelOf(FPixelFormat);
}

int TPixelGraphic::GetColorCount() const
{
    return ColorCountOf(FPixelFormat);
}

std::uint8_t* TPixelGraphic::GetBits()
{
    // Flushed so that the caller sees drawing still pending on the canvas.
    Flush();
    return FBits.get();
}

std::uint8_t TPixelGraphic::BitCountToPixelFormat(int BitCount)
{
    switch (BitCount) {
    case 1:
        return pf1Bit;
    case 4:
        return pf4Bit;
    case 8:
        return pf8Bit;
    case 24:
        return pf24Bit;
    default:
        // Counts such as 16 or 32 have no pixel format here and raise.
        throw EPGInvalidBitCountNum(GetPGLangStrS1(msgInvalidValue, "BitCountNum"));
    }
}

int TPixelGraphic::GetColorResolution() const
{
    // Returns a class from 0 to 7, in the order of msgBlackAndWhite to msg16_7MillionColors.
    // Example: pf4Bit with pSys16 gives 3.
    switch (FPixelFormat) {
    case pf1Bit:
        return FPaletteType == pBlackWhite ? 0 : 1;
    case pf4Bit:
        return FPaletteType == pGray16 ? 2 : FPaletteType == pSys16 ? 3 : 4;
    case pf8Bit:
        return FPaletteType == pGray256 ? 5 : 6;
    default:
        return 7;
    }
}

std::string TPixelGraphic::ColorResolutionText(int ColorResolution)
{
    // The argument must be 0 to 7. Example: 3 gives message 11, msg16SystemColors.
    return GetPGLangStr(msgBlackAndWhite + ColorResolution);
}

// --- pixels -------------------------------------------------------------------

TColor TPixelGraphic::GetPixelColor(int X, int Y)
{
    const std::uint32_t value = GetPixel(X, Y);
    // In 24-bit mode the stored pixel value is already the colour.
    if (FPixelFormat == pf24Bit)
        return value;
    // A value beyond the palette has no colour of its own.
    return value < FPalette.size() ? FPalette[value] : clBlack;
}

void TPixelGraphic::SetPixelColor(int X, int Y, TColor Color)
{
    // For indexed formats the colour goes through ColorToIndex, which raises when there is no
    // palette.
    SetPixel(X, Y, FPixelFormat == pf24Bit ? Color : ColorToIndex(Color));
}

void TPixelGraphic::Clear()
{
    if (!FBits)
        return;
    Flush();
    // A fill value of 0 is all zero bytes in every format, so one memset covers every row, padding
    // included.
    if (FFillColor == 0) {
        std::memset(FBits.get(), 0, static_cast<std::size_t>(FImageSize));
    } else {
        // Otherwise one row is built and copied whole, padding included, into every other row.
        FillFirstRow(FFillColor);
        const std::uint8_t* first = GetScanLine(0);
        for (int y = 1; y < FHeight; ++y)
            std::memcpy(GetScanLine(y), first, static_cast<std::size_t>(FStride));
    }
    Changed(this);
}

void TPixelGraphic::FillFirstRow(std::uint32_t Value)
{
    std::uint8_t* row = GetScanLine(0);
    // At 8 bits a pixel is one byte, so the low byte is repeated across the row; other formats set
    // each pixel in turn.
    if (FPixelFormat == pf8Bit) {
        std::memset(row, static_cast<int>(Value & 0xFF), static_cast<std::size_t>(FWidth));
        return;
    }
    for (int x = 0; x < FWidth; ++x)
        SetPixel(x, 0, Value);
}

// --- settings -----------------------------------------------------------------

TColor TPixelGraphic::GetFillColor() const
{
    // FFillColor holds a pixel value, not a colour; indexed formats turn it back into a colour
    // through the palette.
    if (FPixelFormat == pf24Bit)
        return FFillColor;
    return FFillColor < FPalette.size() ? FPalette[FFillColor] : clBlack;
}

void TPixelGraphic::SetFillColor(TColor Color)
{
    // The value is not mapped again when the format or palette changes later.
    FFillColor = FPixelFormat == pf24Bit ? Color : ColorToIndex(Color);
}

// --- events and change notification ------------------------------------------

void TPixelGraphic::ProgressStart()
{
    if (FOnProgressStart)
        FOnProgressStart(this);
}

bool TPixelGraphic::Progress(int Step, int Max)
{
    // The handler sets abort to true to ask the caller to stop; with no handler the answer is
    // never to stop.
    bool abort = false;
    if (FOnProgress)
        FOnProgress(this, Step, Max, abort);
    return abort;
}

void TPixelGraphic::ProgressEnd()
{
    if (FOnProgressEnd)
        FOnProgressEnd(this);
}

void TPixelGraphic::EndUpdate()
{
    // The guard keeps an extra EndUpdate from taking the count below zero; Changed runs every time
    // but only reports at count zero.
    if (FUpdateCount > 0)
        --FUpdateCount;
    Changed(this);
}

void TPixelGraphic::Changed(TObject* Sender)
{
    if (FUpdateCount == 0 && FOnChange)
        FOnChange(Sender);
}

void TPixelGraphic::DoFlush()
{
    // The pending flag is cleared before the canvas writes back.
    FFlushPending = false;
    if (FCanvas)
        FCanvas->FlushToGraphic();
}

void TPixelGraphic::ReleaseCanvasHandle()
{
    if (FCanvas)
        FCanvas->ReleaseHandle();
}

// --- palette ------------------------------------------------------------------

void TPixelGraphic::RebuildColorTable()
{
    // All 256 entries are filled, whatever the palette's size.
    for (int i = 0; i < 256; ++i)
        SetColorTableEntry(i);
}

void TPixelGraphic::SetColorTableEntry(int Index)
{
    const int size = GetPaletteSize();
    TColor c = clBlack;
    // Entries past the palette repeat entry 0, or black when the palette is empty; that is why a
    // change to entry 0 rebuilds the whole table.
    if (Index < size)
        c = FPalette[static_cast<std::size_t>(Index)];
    else if (size > 0)
        c = FPalette[0];
    FColorTable[Index] = ColorTableEntry(c);
}

void TPixelGraphic::SetPaletteSize(int Count)
{
    // The palette can hold 0 to 256 entries; anything else raises.
    if (Count < 0 || Count > 256)
        throw EPixelGraphic(GetPGLangStrS1(msgInvalidValue, "PaletteSize"));
    if (Count != GetPaletteSize()) {
        Flush();
        ReleaseCanvasHandle();
        FPalette.resize(static_cast<std::size_t>(Count), clBlack);
        // New entries are black; any non-empty palette of a new size becomes pUnknown until
        // DetectPaletteType recognises it.
        FPaletteType = Count > 0 ? pUnknown : pNone;
        FLastColorStale = true;
        RebuildColorTable();
    }
    // The cache is dropped even when the size is unchanged.
    FreeColorCache();
}

TColor TPixelGraphic::GetPaletteEntry(int Index) const
{
    if (FPaletteType == pTrueColor)
        return static_cast<TColor>(Index);
    if (Index < 0 || Index >= GetPaletteSize())
        throw EPGInvalidPaletteIndex(GetPGLangStr(msgInvalidPaletteIndex));
    return FPalette[static_cast<std::size_t>(Index)];
}

void TPixelGraphic::SetPaletteEntry(int Index, TColor Color)
{
    // Raises for pNone and pTrueColor, since those palette types have no entries to edit.
    if (FPaletteType == pNone || FPaletteType == pTrueColor)
        throw EPGNoPalette(GetPGLangStr(msgNoPalette));
    if (Index < 0 || Index >= GetPaletteSize())
        throw EPGInvalidPaletteIndex(GetPGLangStr(msgInvalidPaletteIndex));
    Flush();
    ReleaseCanvasHandle();
    // Only the low 24 bits of the colour are kept.
    FPalette[static_cast<std::size_t>(Index)] = Color & 0xFFFFFF;
    if (Index == 0)
        RebuildColorTable();
    else
        SetColorTableEntry(Index);
    // Any single edit makes the palette unknown; DetectPaletteType may later find a standard
    // palette again.
    FPaletteType = pUnknown;
    FLastColorStale = true;
    FreeColorCache();
}

void TPixelGraphic::SetPaletteType(TPaletteIdent Ident)
{
    if (Ident == FPaletteType)
        return;
    // Only idents up to pSpecial252 are valid.
    if (Ident > pSpecial252)
        throw EPixelGraphic(GetPGLangStrS1(msgInvalidValue, "PaletteType"));
    if (Ident == pNone || Ident == pTrueColor) {
        SetPaletteSize(0);
    } else if (Ident != pUnknown) {
        const int n = StandardPaletteSize(Ident);
        SetPaletteSize(n);
        Flush();
        ReleaseCanvasHandle();
        for (int i = 0; i < n; ++i)
            FPalette[static_cast<std::size_t>(i)] = StandardPaletteEntry(Ident, i);
        RebuildColorTable();
    }
    FPaletteType = Ident;
    FLastColorStale = true;
    FreeColorCache();
}

void TPixelGraphic::AssignPalette(const TPixelGraphic& Source)
{
    const int n = Source.GetPaletteSize();
    SetPaletteSize(n);
    // Relabelling as pUnknown means SetPaletteEntry will not raise on the copies below.
    if (n > 0 && FPaletteType != pUnknown)
        SetPaletteType(pUnknown);
    for (int i = 0; i < n; ++i)
        SetPaletteEntry(i, Source.FPalette[static_cast<std::size_t>(i)]);
    // With no entries copied, this settles on pNone or pTrueColor.
    DetectPaletteType();
}

void TPixelGraphic::DetectPaletteType()
{
    const int size = GetPaletteSize();
    // The palette counts as grey only if it is non-empty, the format is indexed and every entry
    // has R = G = B.
    bool grey = size > 0 && FPixelFormat != pf24Bit;
    for (TColor c : FPalette)
        grey = grey && IsGrey(c);
    FIsGrayPalette = grey;

    static const TPaletteIdent order[] = {pBlackWhite, pGray4, pSysGray4,   pGray16,     pGray236,
                                          pGray256,    pSys16, pSpecial216, pSpecial125, pSpecial252};
    // This is the fallback when no standard palette matches: an empty 24-bit palette is
    // pTrueColor, any other empty one is pNone, and the rest are pUnknown.
    TPaletteIdent found = FPixelFormat == pf24Bit && size == 0 ? pTrueColor : size == 0 ? pNone : pUnknown;
    // The first standard palette whose size and every entry match wins, so the order above decides
    // between palettes that could both fit.
    for (TPaletteIdent p : order) {
        if (StandardPaletteSize(p) != size)
            continue;
        bool same = true;
        for (int i = 0; same && i < size; ++i)
            same = FPalette[static_cast<std::size_t>(i)] == StandardPaletteEntry(p, i);
        if (same) {
            found = p;
            break;
        }
    }
    if (found != FPaletteType) {
        FPaletteType = found;
        FLastColorStale = true;
    }
}

void TPixelGraphic::FreeColorCache()
{
    // The next cached lookup seeds the cache again from the current palette.
    FCacheIndex.reset();
    FCacheComputed.reset();
    FCacheRebuild = true;
}

void TPixelGraphic::SetColorLookupCache(bool Value)
{
    // The memo is marked stale even when the value is unchanged.
    FLastColorStale = true;
    if (Value != FColorLookupCache) {
        FColorLookupCache = Value;
        Changed(this);
    }
}

void TPixelGraphic::SetRGBWeighting(bool Value)
{
    FRGBWeighting = Value;
    FLastColorStale = true;
}

std::uint32_t TPixelGraphic::ColorToIndex(TColor Color)
{
    // Colours that differ only in the top byte share the memo.
    Color &= 0xFFFFFF;
    // A repeat of the last colour skips the lookup; palette, type, weighting and cache changes
    // mark the memo stale.
    if (!FLastColorStale && Color == FLastColor)
        return FLastIndex;
    std::uint32_t index;
    switch (FPaletteType) {
    case pNone:
        throw EPGNoPalette(GetPGLangStr(msgNoPalette));
    case pTrueColor:
        index = Color;
        break;
    case pUnknown:
        if (FPalette.empty())
            throw EPGNoPalette(GetPGLangStr(msgNoPalette));
        index = FColorLookupCache ? CachedPaletteIndex(Color) : NearestPaletteIndex(Color);
        break;
    default:
        // Standard palettes compute the index from the colour, using the RGB weighting.
        index = static_cast<std::uint32_t>(StandardColorToIndex(FPaletteType, Color, FRGBWeighting));
        break;
    }
    FLastColorStale = false;
    FLastColor = Color;
    FLastIndex = index;
    return index;
}

std::uint32_t TPixelGraphic::NearestPaletteIndex(TColor Color) const
{
    std::uint32_t best = 0;
    // This needs a non-empty palette, which ColorToIndex checks. The search stops at distance 0,
    // and ties keep the lower index.
    int bestDist = ColorDistance(Color, FPalette[0]);
    for (std::size_t i = 1; i < FPalette.size() && bestDist > 0; ++i) {
        const int d = ColorDistance(Color, FPalette[i]);
        if (d < bestDist) {
            bestDist = d;
            best = static_cast<std::uint32_t>(i);
        }
    }
    return best;
}

std::uint32_t TPixelGraphic::CachedPaletteIndex(TColor Color)
{
    if (FCacheRebuild)
        SeedColorCache();
    // Example: R 200, G 100, B 7 gives the cell at 25, 25, 0.
    const int cell = CacheCell(static_cast<int>(GetRValue(Color)) / 8, static_cast<int>(GetGValue(Color)) / 4,
                               static_cast<int>(GetBValue(Color)) / 8);
    std::uint8_t& flags = FCacheComputed[static_cast<std::size_t>(cell >> 3)];
    const std::uint8_t bit = static_cast<std::uint8_t>(1u << (cell & 7));
    // A cell not yet filled gets a full search for this colour, so it keeps the answer for the
    // first colour that landed in it.
    if (!(flags & bit)) {
        FCacheIndex[static_cast<std::size_t>(cell)] = static_cast<std::uint8_t>(NearestPaletteIndex(Color));
        flags |= bit;
    }
    return FCacheIndex[static_cast<std::size_t>(cell)];
}

// Each entry claims the not yet claimed cells on growing cube shells around
// its own cell, so colours near an entry need no search at all.
void TPixelGraphic::SeedColorCache()
{
    // Both arrays start at zero: one byte of palette index per cell, and one computed-flag bit per
    // cell (65536 / 8 = 8192 bytes).
    FCacheIndex.reset(new std::uint8_t[65536]());
    FCacheComputed.reset(new std::uint8_t[8192]());
    // Shell d holds the cells exactly d steps from the entry's cell along the largest axis. All
    // entries claim shell 0, then shell 1, and so on, so nearer shells always win. At equal
    // distance the lower index wins, and a claimed cell is never overwritten.
    for (int d = 0; d <= 4; ++d) {
        for (std::size_t i = 0; i < FPalette.size(); ++i) {
            const int r0 = static_cast<int>(GetRValue(FPalette[i])) / 8;
            const int g0 = static_cast<int>(GetGValue(FPalette[i])) / 4;
            const int b0 = static_cast<int>(GetBValue(FPalette[i])) / 8;
            for (int r = r0 - d; r <= r0 + d; ++r)
                for (int g = g0 - d; g <= g0 + d; ++g)
                    for (int b = b0 - d; b <= b0 + d; ++b) {
                        const bool onSurface = r == r0 - d || r == r0 + d || g == g0 - d || g == g0 + d ||
                                               b == b0 - d || b == b0 + d;
                        // Cells outside 0..31 or 0..63 are skipped, and cells more than 4 steps
                        // from every entry are left for CachedPaletteIndex to search.
                        if (!onSurface || r < 0 || r > 31 || g < 0 || g > 63 || b < 0 || b > 31)
                            continue;
                        const int cell = CacheCell(r, g, b);
                        std::uint8_t& flags = FCacheComputed[static_cast<std::size_t>(cell >> 3)];
                        const std::uint8_t bit = static_cast<std::uint8_t>(1u << (cell & 7));
                        if (!(flags & bit)) {
                            FCacheIndex[static_cast<std::size_t>(cell)] = static_cast<std::uint8_t>(i);
                            flags |= bit;
                        }
                    }
        }
    }
    FCacheRebuild = false;
}

// --- copying ------------------------------------------------------------------

void TPixelGraphic::Assign(TPixelGraphic* Source)
{
    if (Source == this)
        return;
    TUpdateGuard update(*this);
    Flush();
    if (!Source) {
        // A null source leaves an empty true-colour image.
        SetDimensions(0, 0, pf24Bit);
        SetPaletteType(pTrueColor);
        return;
    }
    // The source's pending canvas drawing is flushed before its bytes are copied.
    Source->Flush();
    SetDimensions(Source->FWidth, Source->FHeight, Source->FPixelFormat);
    if (FImageSize > 0)
        std::memcpy(FBits.get(), Source->FBits.get(), static_cast<std::size_t>(FImageSize));
    // The type and size are set first, but the direct palette copy below replaces the entries.
    // Because that copy bypasses SetPaletteEntry, the table, cache, memo and type are refreshed by
    // hand.
    SetPaletteType(Source->FPaletteType);
    SetPaletteSize(Source->GetPaletteSize());
    FFillColor = Source->FFillColor;
    FDither = Source->FDither;
    FDitherErrorLimit = Source->FDitherErrorLimit;
    FDitherErrorLimitAuto = Source->FDitherErrorLimitAuto;
    FDitherErrorLimitSoft = Source->FDitherErrorLimitSoft;
    SetColorLookupCache(Source->FColorLookupCache);
    FGamma = Source->FGamma;
    SetRGBWeighting(Source->FRGBWeighting);
    FRotateInterpolation = Source->FRotateInterpolation;
    FStretchMode = Source->FStretchMode;
    FReadWarningAction = Source->FReadWarningAction;
    FTransparent = Source->FTransparent;
    FSaveColorResWarningAction = Source->FSaveColorResWarningAction;
    FPalette = Source->FPalette;
    RebuildColorTable();
    FreeColorCache();
    FLastColorStale = true;
    DetectPaletteType();
}

int TPixelGraphic::GetDIBPaletteEntries() const
{
    // 24-bit gives 0, and indexed formats never write more entries than the format can address.
    return MinInt(GetPaletteSize(), GetColorCount());
}

std::int64_t TPixelGraphic::GetDIBSize() const
{
    // The 58 bytes are the 40-byte header plus 18 more. Example: 8-bit 10 × 10 with 256 entries
    // has a stride of 12, so the size is 58 + 1024 + 120 = 1202.
    return 58 + 4 * static_cast<std::int64_t>(GetDIBPaletteEntries()) + FImageSize;
}

} // namespace lumeno
