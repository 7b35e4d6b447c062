#pragma once
// Text without the blanks around it.

#include <string_view>

namespace lumeno {

// Text without the leading and trailing characters of Blanks; a view into
// Text.
inline std::string_view Trimmed(std::string_view Text, std::string_view Blanks = " \t")
{
    const std::size_t first = Text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    return Text.substr(first, Text.find_last_not_of(Blanks) - first + 1);
}

} // namespace lumeno
