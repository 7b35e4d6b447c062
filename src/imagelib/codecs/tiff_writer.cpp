/*
 * Writes a TPixelGraphic as a TIFF file with one directory, uncompressed or PackBits. WriteHeader
 * records where the file starts and which options apply, then writes the byte-order mark and a
 * zero placeholder for the directory offset. WriteImage plans a TTIFFLayout, builds the directory
 * and its out-of-entry values in a TTIFFBytes buffer, patches the header to point at it and writes
 * it. A TStripWriter then writes the rows strip by strip and overwrites the zeroed strip offset
 * and byte-count tables with the real values.
 */
#include "imagelib/codecs/tiff_writer.h"

#include "imagelib/codec_options_scope.h"
#include "imagelib/codecs/codec_io.h"
#include "imagelib/codecs/packbits.h"
#include "imagelib/codecs/tiff_format.h"
#include "imagelib/pixel_graphic.h"
#include "platform/stream.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace lumeno {

namespace {

// RowsPerStrip is chosen so that one strip's worst-case size stays within this many bytes.
constexpr std::int64_t MaxStripBytes = 32767;
constexpr std::int64_t MaxFileSize = 0xFFFFFFFF; // offsets are 32-bit

// Bytes in the file's byte order.
class TTIFFBytes {
public:
    explicit TTIFFBytes(bool bigEndian) : bigEndian_(bigEndian) {}

    // Only the low 16 bits of v are kept by the cast.
    void U16(std::uint32_t v)
    {
        std::uint8_t b[2];
        bigEndian_ ? PutU16BE(b, static_cast<std::uint16_t>(v)) : PutU16LE(b, static_cast<std::uint16_t>(v));
        bytes_.insert(bytes_.end(), b, b + 2);
    }
    void U32(std::uint32_t v)
    {
        std::uint8_t b[4];
        bigEndian_ ? PutU32BE(b, v) : PutU32LE(b, v);
        bytes_.insert(bytes_.end(), b, b + 4);
    }
    // A directory entry; a single short sits in the first half of the value.
    void Entry(std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value)
    {
        U16(tag);
        U16(type);
        U32(count);
        // A value shorter than four bytes is left-justified, so a lone short fills the first two
        // bytes and zeros the rest; any other value, including an array's offset, goes in as a
        // full 32-bit number.
        if (type == ftShort && count == 1) {
            U16(value);
            U16(0);
        } else {
            U32(value);
        }
    }
    std::int64_t Size() const { return static_cast<std::int64_t>(bytes_.size()); }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    bool bigEndian_;
    std::vector<std::uint8_t> bytes_;
};

// How the image goes into the file.
struct TTIFFLayout {
    int Bits = 0; // per sample
    int Samples = 1;
    std::uint32_t Photometric = phBlackIsZero;
    bool Invert = false; // grey values written as WhiteIsZero
    // Bytes per stored row, counted after any CMYK expansion.
    std::int64_t RowSize = 0;
    std::int64_t RowsPerStrip = 0;
    // Height divided by RowsPerStrip, rounded up.
    std::int64_t Strips = 0;
    int ColorMapEntries = 0; // 0: no ColorMap
};

// Every 1-bit image counts as grey; 4- and 8-bit images count only with the matching grey palette.
bool IsGrey(const TPixelGraphic& g)
{
    switch (g.GetBitsPerPixel()) {
    case 1:
        return true;
    case 4:
        return g.GetPaletteType() == pGray16;
    case 8:
        return g.GetPaletteType() == pGray256;
    default:
        return false;
    }
}

bool WritesPackBits(const TCodecOptions& o)
{
    return o.TIFFCompression == static_cast<int>(TIFFPackBits);
}

// 24-bit images become three RGB or four CMYK samples of 8 bits; other depths keep their bit count
// as one sample, grey or palette-indexed.
TTIFFLayout PlanLayout(const TPixelGraphic& g, const TCodecOptions& o)
{
    const bool packBits = WritesPackBits(o);
    TTIFFLayout l;
    const int bpp = g.GetBitsPerPixel();
    const std::int64_t width = g.GetWidth();
    if (bpp == 24) {
        l.Bits = 8;
        l.Samples = o.TIFFWriteCMYK ? 4 : 3;
        l.Photometric = o.TIFFWriteCMYK ? phCMYK : phRGB;
        l.RowSize = l.Samples * width;
    } else {
        l.Bits = bpp;
        l.RowSize = (bpp * width + 7) / 8;
        if (IsGrey(g)) {
            l.Photometric = o.TIFFWhiteIsZero ? phWhiteIsZero : phBlackIsZero;
            const TPaletteIdent greyOf[] = {pBlackWhite, pGray16, pGray256};
            // greyOf picks the grey palette for the depth (index 0 for 1 bit, 1 for 4, 2 for 8);
            // values are inverted only when the image uses that palette.
            l.Invert = o.TIFFWhiteIsZero && g.GetPaletteType() == greyOf[bpp == 1 ? 0 : bpp == 4 ? 1 : 2];
        } else {
            l.Photometric = phPalette;
            l.ColorMapEntries = 1 << bpp;
        }
    }
    // PackBits is budgeted at twice the row size. An RGB row of width 1000 is 3000 bytes, so
    // 32767/3000 gives 10 rows, and a height of 25 then needs 3 strips; the clamp keeps at least
    // one row per strip and at most the height.
    const std::int64_t worstRow = packBits ? 2 * l.RowSize : l.RowSize;
    l.RowsPerStrip = std::clamp<std::int64_t>(MaxStripBytes / worstRow, 1, g.GetHeight());
    l.Strips = (g.GetHeight() + l.RowsPerStrip - 1) / l.RowsPerStrip;
    return l;
}

// Refuses a file whose offsets would not fit in 32 bits.
void CheckFileSize(const TTIFFLayout& l, std::int64_t height, std::int64_t directoryEnd, bool packBits)
{
    // A packed row may grow by one count byte per 128 bytes, and each strip may add one pad byte,
    // which bounds the file's end.
    const std::int64_t row = packBits ? l.RowSize + (l.RowSize + 127) / 128 : l.RowSize;
    if (directoryEnd + l.Strips + height * row > MaxFileSize)
        TIFFWriterErrors.RaiseMessage(msgInvalidSize, "image");
}

// The image rows as the file stores them.
class TRowPreparer {
public:
    // Prepare overwrites and returns one buffer of RowSize bytes, so each returned pointer is
    // valid only until the next call.
    TRowPreparer(const TTIFFLayout& l, int width)
        : l_(l), width_(width), row_(static_cast<std::size_t>(l.RowSize))
    {
    }

    const std::uint8_t* Prepare(const std::uint8_t* src)
    {
        std::uint8_t* dst = row_.data();
        // One sample is copied; three samples turn the graphic's BGR into RGB; four read three BGR
        // bytes per pixel and write CMYK.
        if (l_.Samples == 1)
            CopyIndices(src, dst);
        else if (l_.Samples == 3)
            for (int x = 0; x < width_; ++x, src += 3, dst += 3) {
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
            }
        else
            for (int x = 0; x < width_; ++x, src += 3, dst += 4)
                ToCMYK(src, dst);
        return row_.data();
    }
    std::size_t Size() const { return row_.size(); }

private:
    void CopyIndices(const std::uint8_t* src, std::uint8_t* dst) const
    {
        const std::size_t n = row_.size();
        if (l_.Invert)
            for (std::size_t i = 0; i < n; ++i)
                dst[i] = static_cast<std::uint8_t>(~src[i]);
        else
            std::memcpy(dst, src, n);
        // Bits past the last pixel are written as 0.
        const int usedBits = static_cast<int>((static_cast<std::int64_t>(width_) * l_.Bits) % 8);
        // Keeps only the used high bits of the last byte: width 10 at 1 bit uses 2 bits, so the
        // mask is 0xFF << 6, that is 0xC0.
        if (usedBits != 0)
            dst[n - 1] = static_cast<std::uint8_t>(dst[n - 1] & (0xFF << (8 - usedBits)));
    }

    // The shared part of cyan, magenta and yellow moves into black: red (BGR bytes 0,0,255) gives
    // c 0, m 255, y 255, k 0, and black gives k 255 with the rest 0.
    static void ToCMYK(const std::uint8_t* bgr, std::uint8_t* cmyk)
    {
        const int c = 255 - bgr[2], m = 255 - bgr[1], y = 255 - bgr[0];
        const int k = std::min({c, m, y});
        cmyk[0] = static_cast<std::uint8_t>(c - k);
        cmyk[1] = static_cast<std::uint8_t>(m - k);
        cmyk[2] = static_cast<std::uint8_t>(y - k);
        cmyk[3] = static_cast<std::uint8_t>(k);
    }

    const TTIFFLayout& l_;
    int width_;
    std::vector<std::uint8_t> row_;
};

// Where the strip offsets and byte counts go once the strips are written.
struct TStripTables {
    std::int64_t OffsetsAt = 0; // file offset of the entry's value or of the array
    // The same for the strip byte counts.
    std::int64_t CountsAt = 0;
};

// Option 0, 1 or 2 becomes unit 1, 2 or 3; larger options also give 3.
std::uint16_t ResolutionUnit(const TCodecOptions& o)
{
    return static_cast<std::uint16_t>(std::min<int>(o.TIFFResolutionUnit, 2) + 1);
}

// Directory and out-of-entry values, for a directory at dirOffset.
TTIFFBytes BuildDirectory(const TPixelGraphic& g, const TTIFFLayout& l, const TCodecOptions& o,
                          std::int64_t dirOffset, TStripTables& tables)
{
    const bool big = o.TIFFByteOrder != 0;
    // Must equal the number of Entry calls below: 13, plus one for the ColorMap.
    const int entries = l.ColorMapEntries > 0 ? 14 : 13;
    // After the 2-byte count, the entries and the 4-byte next-directory offset come the ColorMap
    // (6 bytes per colour), the BitsPerSample array, two 8-byte rationals, then 4 bytes per strip
    // for offsets and again for counts; the bytes appended below follow this order.
    const std::int64_t valuesAt = dirOffset + 2 + std::int64_t{TIFFEntrySize} * entries + 4;
    const std::int64_t colorMapAt = valuesAt;
    const std::int64_t bitsAt = colorMapAt + 6 * std::int64_t{l.ColorMapEntries};
    const std::int64_t bitsSize = l.Samples > 1 ? 2 * l.Samples : 0;
    const std::int64_t xResAt = bitsAt + bitsSize;
    const std::int64_t yResAt = xResAt + 8;
    const std::int64_t offsetsAt = yResAt + 8;
    const std::int64_t countsAt = offsetsAt + 4 * l.Strips;
    const bool oneStrip = l.Strips == 1;
    auto at = [](std::int64_t v) { return static_cast<std::uint32_t>(v); };

    TTIFFBytes d(big);
    d.U16(static_cast<std::uint32_t>(entries));
    d.Entry(tagNewSubfileType, ftLong, 1, 0);
    d.Entry(tagImageWidth, ftLong, 1, at(g.GetWidth()));
    d.Entry(tagImageLength, ftLong, 1, at(g.GetHeight()));
    d.Entry(tagBitsPerSample, ftShort, at(l.Samples), l.Samples > 1 ? at(bitsAt) : at(l.Bits));
    d.Entry(tagCompression, ftShort, 1, at(o.TIFFCompression));
    d.Entry(tagPhotometricInterpretation, ftShort, 1, l.Photometric);
    // A single strip's offset fits in the entry itself, so the patch goes to the entry's value
    // field, 8 bytes past its start (tag, type, count).
    tables.OffsetsAt = oneStrip ? d.Size() + dirOffset + 8 : offsetsAt;
    d.Entry(tagStripOffsets, ftLong, at(l.Strips), oneStrip ? 0 : at(offsetsAt));
    d.Entry(tagSamplesPerPixel, ftShort, 1, at(l.Samples));
    d.Entry(tagRowsPerStrip, ftLong, 1, at(l.RowsPerStrip));
    tables.CountsAt = oneStrip ? d.Size() + dirOffset + 8 : countsAt;
    d.Entry(tagStripByteCounts, ftLong, at(l.Strips), oneStrip ? 0 : at(countsAt));
    d.Entry(tagXResolution, ftRational, 1, at(xResAt));
    d.Entry(tagYResolution, ftRational, 1, at(yResAt));
    d.Entry(tagResolutionUnit, ftShort, 1, ResolutionUnit(o));
    if (l.ColorMapEntries > 0)
        d.Entry(tagColorMap, ftShort, at(3 * l.ColorMapEntries), at(colorMapAt));
    // A next-directory offset of zero: the file has one directory.
    d.U32(0);

    for (int channel = 0; channel < 3 && l.ColorMapEntries > 0; ++channel)
        for (int i = 0; i < l.ColorMapEntries; ++i) {
            const TColor c = i < g.GetPaletteSize() ? g.GetPaletteEntry(i) : 0;
            const int v = channel == 0 ? GetRValue(c) : channel == 1 ? GetGValue(c) : GetBValue(c);
            // 8-bit 255 is stored as 65280; colours past the palette's size are written as black.
            d.U16(static_cast<std::uint32_t>(v * 256));
        }
    for (std::int64_t i = 0; i < bitsSize / 2; ++i)
        d.U16(8);
    for (const TTIFFResolution& r : {o.TIFFXResolution, o.TIFFYResolution}) {
        d.U32(static_cast<std::uint32_t>(r.Numerator));
        d.U32(static_cast<std::uint32_t>(r.Denominator));
    }
    // Zero placeholders for both tables, overwritten by PatchTables once the strip positions are
    // known.
    if (!oneStrip)
        for (std::int64_t i = 0; i < 2 * l.Strips; ++i)
            d.U32(0);
    return d;
}

// Writes the strips and fills the strip tables.
class TStripWriter {
public:
    TStripWriter(TStream& stream, TPixelGraphic& g, const TTIFFLayout& l, const TCodecOptions& o,
                 std::int64_t start)
        : stream_(stream), g_(g), l_(l), bigEndian_(o.TIFFByteOrder != 0), packBits_(WritesPackBits(o)),
          start_(start), rows_(l, g.GetWidth())
    {
    }

    // Rows are written in order; a new strip starts at each RowsPerStrip boundary, and each row's
    // written length is added to that strip's byte count.
    void WriteStrips()
    {
        std::vector<std::uint8_t> packed(packBits_ ? PackBitsWorstCase(rows_.Size()) : 0);
        std::vector<int> runs;
        const int height = g_.GetHeight();
        TCodecProgressScope progress(g_);
        for (int y = 0; y < height; ++y) {
            if (y % l_.RowsPerStrip == 0)
                BeginStrip();
            const std::uint8_t* row = rows_.Prepare(g_.GetScanLine(y));
            std::size_t n = rows_.Size();
            if (packBits_) {
                n = PackBitsEncodeRow(row, n, packed.data(), runs);
                row = packed.data();
            }
            stream_.WriteBuffer(row, static_cast<std::int64_t>(n));
            counts_.back() += static_cast<std::uint32_t>(n);
            // Cancelling raises an error rather than returning normally.
            if (g_.Progress(y + 1, height))
                TIFFWriterErrors.RaiseMessage(msgAborted);
        }
    }

    // Must follow WriteStrips; afterwards it returns to the end so that later output is appended.
    void PatchTables(const TStripTables& tables)
    {
        const std::int64_t end = stream_.GetPosition();
        Patch(tables.OffsetsAt, offsets_);
        Patch(tables.CountsAt, counts_);
        stream_.SetPosition(end);
    }

private:
    void BeginStrip()
    {
        // Each strip starts at an even offset from the file start; the one pad byte this may need
        // is what CheckFileSize allows per strip.
        if ((stream_.GetPosition() - start_) % 2 != 0) {
            const std::uint8_t zero = 0;
            stream_.WriteBuffer(&zero, 1);
        }
        offsets_.push_back(static_cast<std::uint32_t>(stream_.GetPosition() - start_));
        counts_.push_back(0);
    }

    // Values go out as consecutive 32-bit numbers in the file's byte order, at offset at from the
    // file start.
    void Patch(std::int64_t at, const std::vector<std::uint32_t>& values)
    {
        TTIFFBytes b(bigEndian_);
        for (std::uint32_t v : values)
            b.U32(v);
        stream_.SetPosition(start_ + at);
        stream_.WriteBuffer(b.Bytes().data(), b.Size());
    }

    TStream& stream_;
    TPixelGraphic& g_;
    const TTIFFLayout& l_;
    const bool bigEndian_;
    const bool packBits_;
    std::int64_t start_;
    TRowPreparer rows_;
    std::vector<std::uint32_t> offsets_;
    std::vector<std::uint32_t> counts_;
};

} // namespace

TTIFFileFormatWriter::TTIFFileFormatWriter() : TFileFormatWriter("tif", "Tagged Image File Format")
{
    CanWriteResolutions = AllColorResolutions().reset(1);
}

// WriteImage depends on the start and options that WriteHeader records, so the calls share one
// state in this order.
void TTIFFileFormatWriter::Write(TStream& Stream, TPixelGraphic& Graphic) const
{
    TTIFFWriteState state;
    WriteHeader(Stream, Graphic, state);
    WriteImage(Stream, Graphic, state);
    WriteTrailer(Stream, Graphic, state);
}

void TTIFFileFormatWriter::WriteHeader(TStream& Stream, TPixelGraphic&, TFileFormatWriteState& State) const
{
    auto& state = dynamic_cast<TTIFFWriteState&>(State);
    state.Start = Stream.GetPosition();
    state.DirectoryOffsetField = state.Start + 4;
    // Copied into the state so that WriteImage and the strip writer all use this one set of
    // options.
    state.Options = CodecOptionsInForce();
    const bool big = state.Options.TIFFByteOrder != 0;
    TTIFFBytes h(big);
    h.U16(big ? 0x4D4D : 0x4949);
    h.U16(42);
    h.U32(0);
    Stream.WriteBuffer(h.Bytes().data(), h.Size());
}

void TTIFFileFormatWriter::WriteImage(TStream& Stream, TPixelGraphic& Graphic,
                                      TFileFormatWriteState& State) const
{
    const auto& state = dynamic_cast<const TTIFFWriteState&>(State);
    const TCodecOptions& o = state.Options;
    // Unsupported compression stops the write before anything follows the header.
    if (o.TIFFCompression != static_cast<int>(TIFFNoCompression) &&
        o.TIFFCompression != static_cast<int>(TIFFPackBits))
        TIFFWriterErrors.Raise("Internal Error");
    if (Graphic.GetEmpty())
        TIFFWriterErrors.RaiseMessage(msgZeroSize);
    const bool packBits = WritesPackBits(o);
    const TTIFFLayout layout = PlanLayout(Graphic, o);

    // The directory goes where the stream now stands, counted from the file start.
    const std::int64_t dirOffset = Stream.GetPosition() - state.Start;
    TStripTables tables;
    const TTIFFBytes directory = BuildDirectory(Graphic, layout, o, dirOffset, tables);
    // Checked before the directory is written, so an image too large for 32-bit offsets adds
    // nothing after the header.
    CheckFileSize(layout, Graphic.GetHeight(), dirOffset + directory.Size(), packBits);

    TTIFFBytes offset(o.TIFFByteOrder != 0);
    offset.U32(static_cast<std::uint32_t>(dirOffset));
    // The header's placeholder is patched and the stream returns to the directory; the strips
    // follow it.
    Stream.SetPosition(state.DirectoryOffsetField);
    Stream.WriteBuffer(offset.Bytes().data(), offset.Size());
    Stream.SetPosition(state.Start + dirOffset);
    Stream.WriteBuffer(directory.Bytes().data(), directory.Size());

    TStripWriter strips(Stream, Graphic, layout, o, state.Start);
    strips.WriteStrips();
    strips.PatchTables(tables);
}

} // namespace lumeno
