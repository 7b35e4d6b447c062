/*
 * Maps file names to picture types by extension, several spellings per type, and gives each type a
 * short upper-case name.
 */
#include "app/common/file_types.h"

#include "platform/path_text.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace lumeno {

namespace {

struct TExtensionType {
    const char* Extension;
    TFileType Type;
};

// Matched exactly against the upper-cased extension: JPG, JPEG and JPE all give ftJPG.
constexpr std::array<TExtensionType, 13> ExtensionTypes{{
    {"JPG", TFileType::ftJPG}, {"JPEG", TFileType::ftJPG}, {"JPE", TFileType::ftJPG},
    {"GIF", TFileType::ftGIF}, {"BMP", TFileType::ftBMP}, {"ICO", TFileType::ftICO},
    {"WMF", TFileType::ftWMF}, {"AVI", TFileType::ftAVI}, {"PCX", TFileType::ftPCX},
    {"PNG", TFileType::ftPNG}, {"TGA", TFileType::ftTGA}, {"TIF", TFileType::ftTIF},
    {"TIFF", TFileType::ftTIF},
}};

// FileTypeName indexes this by the type's numeric value, so its order must follow TFileType's.
constexpr std::array<const char*, FileTypeCount> TypeNames{"JPG", "GIF", "BMP", "ICO", "WMF",
                                                           "AVI", "PCX", "PNG", "TGA", "TIF"};

} // namespace

std::string FileExtension(const std::string& FileName)
{
    const std::size_t start = NameStart(FileName);
    const auto dot = FileName.find_last_of('.');
    // No dot, or one at or before NameStart's position, gives no extension.
    if (dot == std::string::npos || dot <= start)
        return {};
    return FileName.substr(dot + 1);
}

TFileType FileTypeOf(const std::string& FileName)
{
    std::string ext = FileExtension(FileName);
    // Upper-casing first lets "photo.Jpeg" match "JPEG".
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    for (const auto& entry : ExtensionTypes)
        if (ext == entry.Extension)
            return entry.Type;
    return TFileType::ftNone;
}

bool IsPictureFile(const std::string& FileName)
{
    const TFileType type = FileTypeOf(FileName);
    // AVI has a type but is not counted as a picture.
    return type != TFileType::ftNone && type != TFileType::ftAVI;
}

const char* FileTypeName(TFileType Type)
{
    const int index = int(Type);
    // A value outside 0..FileTypeCount-1 gives an empty string.
    return index >= 0 && index < FileTypeCount ? TypeNames[std::size_t(index)] : "";
}

} // namespace lumeno
