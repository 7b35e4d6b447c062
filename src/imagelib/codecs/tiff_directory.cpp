/*
 * Parses a TIFF header and its chain of image file directories. ReadHeader must run first, since
 * it sets the byte order used by every later read and the first directory's offset.
 * ReadChosenDirectory then walks the chain with DirectoryOffsets and decodes the chosen entry list
 * with ReadDirectory. Offsets are relative to the stream position at construction and are checked
 * against the remaining size. CheckDirectory refuses layouts the decoder cannot take.
 */
#include "imagelib/codecs/tiff_directory.h"

#include "imagelib/codec_options_scope.h"
#include "imagelib/codecs/codec_io.h"
#include "imagelib/codecs/tiff_format.h"
#include "platform/stream.h"

#include <algorithm>

namespace lumeno {

std::vector<std::uint8_t> TTIFFParser::ReadAt(std::int64_t offset, std::int64_t count)
{
    // The test is written as count > size_ - offset so that offset + count cannot overflow.
    if (offset < 0 || count < 0 || offset > size_ || count > size_ - offset)
        TIFFReaderErrors.RaiseMessage(msgUnexpectedEndOfFile);
    stream_.SetPosition(start_ + offset);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
    TCodecReader(stream_, TIFFReaderErrors).Read(bytes.data(), count);
    return bytes;
}

void TTIFFParser::ReadHeader()
{
    const std::vector<std::uint8_t> h = ReadAt(0, TIFFHeaderSize);
    // 'II' marks little-endian and 'MM' big-endian, and U16 and U32 follow this from here on.
    if (h[0] == 'I' && h[1] == 'I')
        bigEndian_ = false;
    else if (h[0] == 'M' && h[1] == 'M')
        bigEndian_ = true;
    else
        TIFFReaderErrors.RaiseMessage(msgNotAFile, "TIF");
    if (U16(h.data() + 2) != 42)
        TIFFReaderErrors.RaiseMessage(msgNotAFile, "TIF");
    firstDirectory_ = U32(h.data() + 4);
}

std::vector<std::uint32_t> TTIFFParser::DirectoryOffsets() const
{
    const TCodecOptions options = CodecOptionsInForce();
    if (!options.TIFFCountDirectories)
        return {firstDirectory_};
    std::vector<std::uint32_t> offsets;
    std::uint32_t at = firstDirectory_;
    std::uint8_t b[4];
    // Each directory is a 2-byte entry count, then the entries, then a 4-byte offset of the next
    // directory; an offset of 0 ends the chain.
    while (at != 0) {
        // A bad link, or more directories than allowed, falls back to the first directory alone
        // rather than the offsets gathered so far. The limit also stops a chain that loops.
        if (static_cast<int>(offsets.size()) >= options.TIFFMaxDirectories || at > size_ - 2)
            return {firstDirectory_};
        offsets.push_back(at);
        stream_.SetPosition(start_ + at);
        stream_.ReadBuffer(b, 2);
        // With n entries, the next offset lies at at + 2 + n * TIFFEntrySize and needs 4 bytes
        // inside the file.
        const std::int64_t next = std::int64_t{at} + 2 + std::int64_t{TIFFEntrySize} * U16(b);
        if (next > size_ - 4)
            return {firstDirectory_};
        stream_.SetPosition(start_ + next);
        stream_.ReadBuffer(b, 4);
        at = U32(b);
    }
    return offsets;
}

std::vector<std::uint32_t> TTIFFParser::ReadValues(const std::uint8_t* entry)
{
    // An entry holds the tag, type and count, then four bytes that are either the values
    // themselves or an offset to them.
    const std::uint16_t type = U16(entry + 2);
    const std::int64_t count = U32(entry + 4);
    int size = 0;
    switch (type) {
    case ftByte:
        size = 1;
        break;
    case ftShort:
        size = 2;
        break;
    case ftLong:
        size = 4;
        break;
    default:
        TIFFReaderErrors.Raise("Unsupported field Type: " + std::to_string(type));
    }
    const std::int64_t bytes = count * size;
    std::vector<std::uint8_t> inOffset;
    const std::uint8_t* p = entry + 8;
    // Values of up to 4 bytes, such as two shorts, sit inside the entry, and a zero count reads
    // nothing.
    if (bytes > 4) {
        inOffset = ReadAt(U32(entry + 8), bytes);
        p = inOffset.data();
    }
    std::vector<std::uint32_t> values(static_cast<std::size_t>(count));
    for (auto& v : values) {
        v = size == 1 ? *p : size == 2 ? U16(p) : U32(p);
        p += size;
    }
    return values;
}

void TTIFFParser::Store(TTIFFDirectory& d, std::uint16_t tag, const std::uint8_t* entry)
{
    auto single = [&] {
        const std::vector<std::uint32_t> v = ReadValues(entry);
        return v.empty() ? 0u : v[0];
    };
    switch (tag) {
    case tagImageWidth:
        d.ImageWidth = single();
        break;
    case tagImageLength:
        d.ImageLength = single();
        break;
    case tagBitsPerSample:
        d.BitsPerSample = ReadValues(entry);
        break;
    case tagCompression:
        d.Compression = single();
        break;
    case tagPhotometricInterpretation:
        d.Photometric = single();
        break;
    case tagStripOffsets:
        d.StripOffsets = ReadValues(entry);
        break;
    case tagSamplesPerPixel:
        d.SamplesPerPixel = single();
        break;
    case tagRowsPerStrip:
        d.RowsPerStrip = single();
        break;
    case tagPlanarConfiguration:
        d.PlanarConfiguration = single();
        break;
    case tagColorMap:
        d.ColorMap = ReadValues(entry);
        break;
    // Other tags are ignored, and a repeated tag overwrites the earlier value.
    default:
        break;
    }
}

namespace {

void CheckSampleLayout(const TTIFFDirectory& d)
{
    if (d.PlanarConfiguration > 1)
        TIFFReaderErrors.RaiseMessage(msgInvalid, "PlanarConfiguration");
    if (d.SamplesPerPixel != 1 && d.SamplesPerPixel != 3 && d.SamplesPerPixel != 4)
        TIFFReaderErrors.Raise("Invalid SamplesPerPixel");
    if (d.BitsPerSample.size() != d.SamplesPerPixel)
        TIFFReaderErrors.Raise("Invalid count of SamplesPerPixel");
    const std::vector<std::uint32_t>& b = d.BitsPerSample;
    const bool allEight = std::all_of(b.begin(), b.end(), [](std::uint32_t v) { return v == 8; });
    bool fits = false;
    switch (d.Photometric) {
    case phWhiteIsZero:
    case phBlackIsZero:
    case phPalette:
        fits = b.size() == 1 && (b[0] == 1 || b[0] == 4 || b[0] == 8);
        break;
    case phRGB:
        // With the checks above, this means 3 or 4 samples of 8 bits each.
        fits = b.size() >= 3 && allEight;
        break;
    case phCMYK:
        fits = b.size() == 4 && allEight;
        break;
    default:
        break;
    }
    if (!fits)
        TIFFReaderErrors.Raise("Invalid SamplesPerPixel");
}

} // namespace

void CheckDirectory(TTIFFDirectory& d)
{
    CheckSampleLayout(d);
    if (d.ImageWidth == 0 || d.ImageLength == 0)
        TIFFReaderErrors.RaiseMessage(msgZeroSize);
    if (d.StripOffsets.empty())
        TIFFReaderErrors.RaiseMessage(msgInvalid, "StripOffsets");
    // A missing RowsPerStrip is allowed only with a single strip, which then spans the image.
    if (d.RowsPerStrip == 0) {
        if (d.StripOffsets.size() != 1)
            TIFFReaderErrors.Raise("Invalid RowsPerStrip");
        d.RowsPerStrip = d.ImageLength;
    }
    // A larger value, such as 4294967295, is cut to ImageLength.
    d.RowsPerStrip = std::min<std::uint64_t>(d.RowsPerStrip, d.ImageLength);
}

TTIFFDirectory TTIFFParser::ReadDirectory(std::uint32_t offset)
{
    const std::vector<std::uint8_t> countBytes = ReadAt(offset, 2);
    const int n = U16(countBytes.data());
    const std::vector<std::uint8_t> entries =
        ReadAt(std::int64_t{offset} + 2, std::int64_t{TIFFEntrySize} * n);
    TTIFFDirectory d;
    for (int i = 0; i < n; ++i) {
        const std::uint8_t* e = entries.data() + static_cast<std::ptrdiff_t>(i) * TIFFEntrySize;
        Store(d, U16(e), e);
    }
    // This runs after the loop, so the SamplesPerPixel tag counts wherever it appears. More than 4
    // samples gives an empty list, which CheckSampleLayout refuses.
    if (d.BitsPerSample.empty())
        d.BitsPerSample.assign(d.SamplesPerPixel <= 4 ? d.SamplesPerPixel : 0, 1);
    return d;
}

TTIFFDirectory ReadChosenDirectory(TTIFFParser& Parser, int Index, int& ImageCount)
{
    Parser.ReadHeader();
    const std::vector<std::uint32_t> offsets = Parser.DirectoryOffsets();
    // The count is assigned before the index check.
    ImageCount = static_cast<int>(offsets.size());
    if (Index < 0 || Index >= ImageCount)
        TIFFReaderErrors.RaiseMessage(msgInvalid, "Index");
    return Parser.ReadDirectory(offsets[static_cast<std::size_t>(Index)]);
}

} // namespace lumeno
