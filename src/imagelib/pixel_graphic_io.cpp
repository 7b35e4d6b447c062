// File and stream entry points; the format registry behind DoLoad and
// DoSaveToFile chooses the reader or writer.

#include "imagelib/format_registry.h"
#include "imagelib/pg_exceptions.h"
#include "imagelib/pg_messages.h"
#include "imagelib/pixel_graphic.h"
#include "platform/stream.h"

#include <algorithm>

namespace lumeno {

void TPixelGraphic::LoadFromFile(const std::string& FileName) { LoadFromFileIndexed(FileName, 0); }

void TPixelGraphic::LoadFromFileIndexed(const std::string& FileName, int Index)
{
    TFileStream stream(FileName, TFileMode::fmOpenRead);
    // The file name's extension is passed as the format hint; index 0 is the first image.
    DoLoad(stream, ExtractFormatExtension(FileName), Index);
}

void TPixelGraphic::LoadFromFileAtLeast(const std::string& FileName, int MinWidth, int MinHeight)
{
    // Negative minimums become 0. The values hold only for this load and are reset whether it
    // succeeds or raises.
    FLoadMinWidth = std::max(0, MinWidth);
    FLoadMinHeight = std::max(0, MinHeight);
    try {
        LoadFromFile(FileName);
    } catch (...) {
        FLoadMinWidth = FLoadMinHeight = 0;
        throw;
    }
    FLoadMinWidth = FLoadMinHeight = 0;
}

// Loads with an empty extension as the hint.
void TPixelGraphic::LoadFromStream(TStream& Stream) { LoadFromStreamAs(Stream, ""); }

void TPixelGraphic::LoadFromStreamAs(TStream& Stream, const std::string& Extension)
{
    DoLoad(Stream, Extension, 0);
}

void TPixelGraphic::SaveToFile(const std::string& FileName)
{
    DoSaveToFile(true, FileName, ExtractFormatExtension(FileName), nullptr);
}

void TPixelGraphic::SaveToStreamAs(TStream& Stream, const std::string& Extension)
{
    DoSaveToFile(false, "", Extension, &Stream);
}

void TPixelGraphic::WriteData(TStream& Stream)
{
    // A placeholder length is written and then patched after the BMP is saved, so the stream must
    // be seekable.
    const std::int64_t start = Stream.GetPosition();
    std::uint8_t length[4] = {};
    Stream.WriteBuffer(length, 4);
    SaveToStream(Stream);
    const std::int64_t end = Stream.GetPosition();
    // The size counts the BMP bytes only, not the 4-byte prefix. Example: 1078 bytes written give
    // 1078.
    const std::uint32_t size = static_cast<std::uint32_t>(end - start - 4);
    for (int i = 0; i < 4; ++i)
        length[i] = static_cast<std::uint8_t>(size >> (8 * i));
    Stream.SetPosition(start);
    Stream.WriteBuffer(length, 4);
    // Returns to the end, so later writes follow the block.
    Stream.SetPosition(end);
}

void TPixelGraphic::ReadData(TStream& Stream)
{
    std::uint8_t length[4];
    Stream.ReadBuffer(length, 4);
    // The length is read as a little-endian 32-bit value, matching what WriteData writes.
    const std::int64_t size = static_cast<std::int64_t>(length[0]) | (length[1] << 8) |
                              (length[2] << 16) | (static_cast<std::int64_t>(length[3]) << 24);
    // A length beyond the bytes left in the stream raises before any allocation.
    if (size > Stream.Remaining())
        throw EPixelGraphic(GetPGLangStrS1(msgInvalidSize, "Data"));
    // The block is read whole, so the reader cannot run past it and the
    // stream ends up right after it whatever the reader consumed.
    TMemoryStream block;
    block.SetSize(size);
    Stream.ReadBuffer(block.Memory(), size);
    // The block is always read as a BMP, the format SaveToStream writes.
    LoadFromStreamAs(block, "bmp");
}

} // namespace lumeno
