/*
 * Assembles a progressive grey JPEG from raw segments: a quantisation table of ones, a frame
 * header, two tiny Huffman tables, one DC scan and a chosen number of copies of one AC scan.
 * TBitWriter packs the entropy-coded bits of each scan. EmptyBandRuns encodes the AC scan once,
 * and the same bytes are appended for every copy.
 */
#include "support/jpeg_builder.h"

#include <algorithm>
#include <utility>

namespace lumeno::test {

namespace {

using TBytes = std::vector<std::uint8_t>;

// Entropy-coded data: bits from the most significant, a 0 stuffed after
// every 0xFF, the last byte padded with ones.
class TBitWriter {
public:
    void Put(std::uint32_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            byte_ = static_cast<std::uint8_t>(byte_ << 1 | ((value >> i) & 1));
            if (++bits_ == 8)
                Flush();
        }
    }
    void Zeros(std::int64_t count)
    {
        // Pads to a byte boundary bit by bit, then adds whole zero bytes, which never need
        // stuffing; with 3 bits pending and a count of 20 that is 5 single bits, 1 zero byte, then
        // 7 bits.
        for (; count > 0 && bits_ != 0; --count)
            Put(0, 1);
        bytes_.insert(bytes_.end(), static_cast<std::size_t>(count / 8), 0);
        Put(0, static_cast<int>(count % 8));
    }
    TBytes Finish()
    {
        if (bits_ != 0)
            Put((1u << (8 - bits_)) - 1, 8 - bits_);
        return std::move(bytes_);
    }

private:
    void Flush()
    {
        bytes_.push_back(byte_);
        if (byte_ == 0xFF)
            bytes_.push_back(0);
        byte_ = 0;
        bits_ = 0;
    }

    TBytes bytes_;
    std::uint8_t byte_ = 0;
    int bits_ = 0;
};

void Add(TBytes& out, const TBytes& bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

void AddSegment(TBytes& out, std::uint8_t marker, const TBytes& body)
{
    // The length counts its own two bytes but not the marker: a 65-byte body gives 67, written
    // 0x00 0x43.
    const std::size_t length = body.size() + 2;
    Add(out, {0xFF, marker, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)});
    Add(out, body);
}

// A Huffman table of one code a length, from 1 bit on, for Symbols in turn.
void AddHuffmanTable(TBytes& out, std::uint8_t classAndId, const TBytes& symbols)
{
    TBytes body(17, 0);
    body[0] = classAndId;
    // Count byte i+1 is for codes of length i+1, so at most 16 symbols fit; two symbols get the
    // canonical codes 0 and 10.
    for (std::size_t i = 0; i < symbols.size(); ++i)
        body[1 + i] = 1;
    Add(body, symbols);
    AddSegment(out, 0xC4, body);
}

void AddScan(TBytes& out, std::uint8_t first, std::uint8_t last, const TBytes& data)
{
    AddSegment(out, 0xDA, {1, 1, 0x00, first, last, 0x00});
    Add(out, data);
}

// Symbol 0xE0 (code 0) ends the bands of 2^14 blocks and up, 0x00 (code 10)
// of one.
TBytes EmptyBandRuns(std::int64_t blocks)
{
    TBitWriter bits;
    while (blocks >= 16384) {
        const std::int64_t run = std::min<std::int64_t>(blocks, 32767);
        bits.Put(0, 1);
        // 0xE0 carries 14 extra bits holding run - 16384, so one code covers 16384 to 32767
        // blocks; 40000 blocks take one run of 32767, then 7233 single-block codes.
        bits.Put(static_cast<std::uint32_t>(run - 16384), 14);
        blocks -= run;
    }
    for (; blocks > 0; --blocks)
        bits.Put(2, 2);
    return bits.Finish();
}

} // namespace

std::vector<std::uint8_t> RepeatedScanJpeg(int Width, int Height, int AcScans)
{
    // Blocks round up each way: 10 x 17 gives 2 x 3 = 6.
    const std::int64_t blocks = std::int64_t{(Width + 7) / 8} * ((Height + 7) / 8);
    TBytes out = {0xFF, 0xD8};
    TBytes quantisation(65, 1);
    quantisation[0] = 0;
    AddSegment(out, 0xDB, quantisation);
    // Height and Width go in as 16-bit big-endian values, so anything above 65535 keeps only its
    // low 16 bits.
    AddSegment(out, 0xC2,
               {8, static_cast<std::uint8_t>(Height >> 8), static_cast<std::uint8_t>(Height),
                static_cast<std::uint8_t>(Width >> 8), static_cast<std::uint8_t>(Width), 1, 1, 0x11, 0});
    AddHuffmanTable(out, 0x00, {0x00});       // DC: a difference of 0, code 0
    AddHuffmanTable(out, 0x10, {0xE0, 0x00}); // AC: runs of empty bands
    TBitWriter dc;
    // Each block's DC difference is one 0 bit, so the scan is blocks zero bits, padded with ones.
    dc.Zeros(blocks);
    AddScan(out, 0, 0, dc.Finish());
    const TBytes ac = EmptyBandRuns(blocks);
    for (int i = 0; i < AcScans; ++i)
        AddScan(out, 1, 63, ac);
    Add(out, {0xFF, 0xD9});
    return out;
}

} // namespace lumeno::test
