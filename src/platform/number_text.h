#pragma once
// Numbers as the program reads and writes them in text, whatever the
// locale.

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumeno {

// The whole of Text as a decimal number, a '+' allowed before it; none for
// anything else (blanks, a part left over, a number beyond T).
template <typename T> std::optional<T> ParseNumber(std::string_view Text)
{
    if (Text.starts_with('+'))
        Text.remove_prefix(1);
    T value{};
    const char* last = Text.data() + Text.size();
    const auto [end, error] = std::from_chars(Text.data(), last, value);
    if (error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

// A file's size in whole kilobytes, one more than they fill: 0 to 1023
// bytes are 1.
inline std::int64_t KiloBytes(std::int64_t Bytes)
{
    return Bytes / 1024 + 1;
}
// KiloBytes + "K": "1K" for 0 to 1023 bytes.
inline std::string SizeText(std::int64_t Bytes)
{
    return std::to_string(KiloBytes(Bytes)) + "K";
}

} // namespace lumeno
