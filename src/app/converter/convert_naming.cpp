/*
 * Builds the converter's file names: the target extension from the type combo's item, the target
 * path from the source, and a name with a '!' prefix while an existing target may not be
 * overwritten. It also builds the status text of a file with its size.
 */
#include "app/converter/convert_naming.h"

#include "platform/number_text.h"
#include "platform/path_text.h"

#include <cctype>

namespace lumeno {

std::string ConverterExtension(int ItemIndex)
{
    if (ItemIndex < 0 || ItemIndex >= static_cast<int>(ConverterFileTypes.size()))
        return {};
    // Takes the item's first three characters, so every entry of ConverterFileTypes must have at
    // least three.
    std::string ext(ConverterFileTypes[static_cast<std::size_t>(ItemIndex)], 3);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

std::string ConvertTargetName(const std::string& Source, const std::string& Extension)
{
    const std::size_t start = NameStart(Source);
    // The search starts one past the name's first character, so a leading dot is not taken as the
    // extension: /p/pic.bmp gives /p/pic.jpg, /p/.x gives /p/.x.jpg.
    const std::size_t dot = Source.find('.', start + 1);
    if (start >= Source.size() || dot == std::string::npos)
        return Source + "." + Extension;
    return Source.substr(0, dot + 1) + Extension;
}

std::string BangName(const std::string& Path)
{
    const std::size_t start = NameStart(Path);
    // E.g. /p/pic.jpg becomes /p/!pic.jpg; only the name part is prefixed.
    return Path.substr(0, start) + "!" + Path.substr(start);
}

std::string ChooseConvertTarget(std::string Target, const std::function<bool(const std::string&)>& Exists,
                                const std::function<bool(const std::string&)>& AskOverwrite)
{
    // Each refused overwrite adds one more '!', e.g. !pic.jpg, then !!pic.jpg, until a name is
    // free or accepted.
    while (Exists(Target) && !AskOverwrite(Target))
        Target = BangName(Target);
    return Target;
}

std::string FileSizeKText(const std::string& Name, std::int64_t Size)
{
    return Name + " " + SizeText(Size);
}

} // namespace lumeno
