/*
 * Keeps the image-format readers and writers in lists sorted by lower-case extension and picks one
 * for a stream or a file name. A reader is chosen first by content, asking each content-probing
 * reader about the stream's first bytes, and only then by extension among the others, with the
 * stream always returned to where it started. GetStreamInfo and the free functions use this choice
 * through one registry shared by the whole program.
 */
#include "imagelib/format_registry.h"

#include "platform/path_text.h"
#include "platform/stream.h"

#include <algorithm>

namespace lumeno {

namespace {

std::string LowerCase(std::string s)
{
    // Characters go through unsigned char because std::tolower accepts only unsigned char values
    // or EOF.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string WithoutDot(std::string extension)
{
    // ".TIF" and "tif" both become "tif", the form the lists store.
    if (!extension.empty() && extension.front() == '.')
        extension.erase(0, 1);
    return LowerCase(std::move(extension));
}

// Inserts after every entry with an equal or smaller extension, so the list
// stays sorted and equal extensions keep their registration order.
template <class TList, class TEntry>
void InsertSorted(TList& list, TEntry entry)
{
    // Lower-cased before the search, so both the ordering and later lookups compare the stored
    // form.
    entry->Extension = LowerCase(entry->Extension);
    const auto at = std::upper_bound(list.begin(), list.end(), entry->Extension,
                                     [](const std::string& ext, const auto& e) { return ext < e->Extension; });
    list.insert(at, std::move(entry));
}

// Reads up to the header's size and goes back, also when reading fails.
TFileHeader ReadProbeHeader(TStream& stream)
{
    // Zero-filled, so a stream shorter than the probe size leaves the tail zero.
    TFileHeader header{};
    const std::int64_t start = stream.GetPosition();
    try {
        std::int64_t got = 0;
        // Read may return fewer bytes than asked, so reading repeats until the header is full or a
        // read yields nothing.
        while (got < FileHeaderProbeSize) {
            const std::int64_t n = stream.Read(header.data() + got, FileHeaderProbeSize - got);
            if (n <= 0)
                break;
            got += n;
        }
    } catch (...) {
        stream.SetPosition(start);
        throw;
    }
    stream.SetPosition(start);
    return header;
}

} // namespace

void TFormatRegistry::AddReader(std::unique_ptr<TFileFormatReader> reader)
{
    InsertSorted(readers_, std::move(reader));
}

void TFormatRegistry::AddWriter(std::unique_ptr<TFileFormatWriter> writer)
{
    InsertSorted(writers_, std::move(writer));
}

void TFormatRegistry::Clear()
{
    readers_.clear();
    writers_.clear();
}

const TFileFormatReader* TFormatRegistry::FindReader(TStream& Stream, std::string Extension) const
{
    try {
        // Content-probing readers are asked first, in extension order, and the first to accept
        // wins whatever the extension says.
        const TFileHeader header = ReadProbeHeader(Stream);
        for (const auto& reader : readers_)
            if (reader->ProbeContent && reader->CanRead(header))
                return reader.get();
        Extension = WithoutDot(std::move(Extension));
        // With no extension only the content can decide, and it already has.
        if (Extension.empty())
            return nullptr;
        for (const auto& reader : readers_)
            if (!reader->ProbeContent && reader->Extension == Extension)
                return reader.get();
    } catch (...) {
        // A stream that cannot be probed is simply not recognised.
    }
    return nullptr;
}

const TFileFormatWriter* TFormatRegistry::FindWriter(std::string Extension) const
{
    Extension = WithoutDot(std::move(Extension));
    for (const auto& writer : writers_)
        if (writer->Extension == Extension)
            return writer.get();
    return nullptr;
}

bool TFormatRegistry::GetStreamInfo(TStream& Stream, const std::string& Extension, int Index,
                                    TGraphicInfo& Info) const
{
    Info = TGraphicInfo{};
    const TFileFormatReader* reader = FindReader(Stream, Extension);
    if (!reader)
        return false;
    Info.FormatName = reader->Description;
    const std::int64_t start = Stream.GetPosition();
    try {
        reader->GetInfo(Stream, Index, Info.SubFormat, Info.Remarks, Info.Width, Info.Height, Info.Colors,
                        Info.BitCount, Info.ImageCount);
    } catch (...) {
        // On failure Info is emptied and the stream rewound before the exception continues to the
        // caller.
        Info = TGraphicInfo{};
        Stream.SetPosition(start);
        throw;
    }
    Stream.SetPosition(start);
    return true;
}

TFormatRegistry& FileFormatRegistry()
{
    // Built on first use; C++ runs this initialisation once, even when several threads call at the
    // same time.
    static TFormatRegistry registry;
    return registry;
}

std::string ExtractFormatExtension(const std::string& FileName)
{
    const std::string name = NameOf(FileName);
    const auto dot = name.rfind('.');
    // "photo.JPG" gives "jpg"; a name without a dot gives an empty string.
    return dot == std::string::npos ? std::string() : LowerCase(name.substr(dot + 1));
}

const TFileFormatReader* FindFileFormatReader(TStream& Stream, const std::string& Extension)
{
    return FileFormatRegistry().FindReader(Stream, Extension);
}

bool GetGraphicStreamInfo(TStream& Stream, const std::string& Extension, int Index, TGraphicInfo& Info)
{
    return FileFormatRegistry().GetStreamInfo(Stream, Extension, Index, Info);
}

bool GetGraphicFileInfo(const std::string& FileName, int Index, TGraphicInfo& Info)
{
    Info = TGraphicInfo{};
    // Any failure, opening the file included, gives false and an empty Info instead of an
    // exception.
    try {
        TFileStream file(FileName, TFileMode::fmOpenRead);
        return GetGraphicStreamInfo(file, ExtractFormatExtension(FileName), Index, Info);
    } catch (...) {
        Info = TGraphicInfo{};
        return false;
    }
}

} // namespace lumeno
