/*
 * Reads and writes album files: a fixed-width settings line, then a fixed-size version block, then
 * one line per picture. Each line holds an optional rotation byte, the path, a TAB, the caption,
 * and CR LF. EncodeAlbumFile and DecodeAlbumFile are mirror images: the encoder clamps every
 * setting into the ranges the decoder checks, and replaces any TAB or line break in a caption.
 * DecodeHead parses the fixed head for both DecodeAlbumFile and ReadAlbumBytes, so a file that is
 * too short, out of range or from a newer version is refused before its entries are read. Text
 * that is not valid UTF-8 is taken as Latin-1.
 */
#include "app/album/album_file.h"

#include "platform/number_text.h"
#include "platform/stream.h"
#include "platform/trimmed.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace lumeno {

namespace {

constexpr char kTab = '\t';
constexpr char kCR = '\r';
constexpr char kLF = '\n';
// No album is shorter than its fixed head. Entries start at exactly this offset.
constexpr int kMinimumFileSize = AlbumSettingsSize + AlbumVersionBlockSize;

std::string RightAligned(const std::string& text, std::size_t width)
{
    // Text at least as wide as the field is returned whole, not cut. For example, "7" at width 3
    // becomes "  7".
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Length of the UTF-8 sequence a lead byte starts (0: not a lead byte).
int SequenceLength(unsigned char c)
{
    // Lead bytes 0xC0 and 0xC1 and those above 0xF4 return 0, since they never start a valid UTF-8
    // sequence. 0xE2, for example, gives 3.
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF)
        return 2;
    if (c >= 0xE0 && c <= 0xEF)
        return 3;
    if (c >= 0xF0 && c <= 0xF4)
        return 4;
    return 0;
}

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

bool ValidUtf8(const std::string& s)
{
    for (std::size_t i = 0; i < s.size();) {
        const int n = SequenceLength(static_cast<unsigned char>(s[i]));
        // A sequence that would run past the end of the string, such as a lone 0xE2 as the last
        // byte, makes the whole string invalid.
        if (n == 0 || i + std::size_t(n) > s.size())
            return false;
        for (int k = 1; k < n; ++k)
            if (!IsContinuation(static_cast<unsigned char>(s[i + std::size_t(k)])))
                return false;
        i += std::size_t(n);
    }
    return true;
}

std::string Latin1ToUtf8(const std::string& s)
{
    std::string out;
    out.reserve(s.size() * 2);
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        // A byte of 0x80 or more becomes two bytes: 0xE9 gives 0xC3 0xA9. Hence the reserve of
        // twice the size.
        if (c < 0x80) {
            out += ch;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Text written by older versions is in an 8-bit code page.
std::string AsUtf8(const std::string& s)
{
    // Pure ASCII is valid UTF-8 and comes back unchanged.
    return ValidUtf8(s) ? s : Latin1ToUtf8(s);
}

// At most max bytes, never splitting a character.
std::string CutAtCharacter(const std::string& s, std::size_t max)
{
    if (s.size() <= max)
        return s;
    std::size_t n = max;
    // s[max] is the first byte that would be dropped. If it is a continuation byte, the character
    // straddling the cut is removed whole. For example, "aé" (61 C3 A9) with max 2 gives "a".
    while (n > 0 && IsContinuation(static_cast<unsigned char>(s[n])))
        --n;
    return s.substr(0, n);
}

// A field as a whole decimal number (spaces around allowed); raises with
// what the field holds otherwise.
std::int64_t NumberField(const std::string& field, const char* what)
{
    // Only spaces are trimmed, so a TAB or other character in the field makes it fail to parse.
    const std::string_view text = Trimmed(field, " ");
    const std::optional<std::int64_t> value = ParseNumber<std::int64_t>(text);
    // The album's writer never puts a '+' before a number.
    if (!value || text.starts_with('+'))
        throw EAlbumFile(std::string("the ") + what + " is not a number");
    return *value;
}

int RangedField(const std::string& field, const char* what, int low, int high)
{
    const std::int64_t value = NumberField(field, what);
    // The check is done on the 64-bit value before narrowing, so a huge field is reported as out
    // of range rather than wrapping into it.
    if (value < low || value > high)
        throw EAlbumFile(std::string("the ") + what + " is outside " + std::to_string(low) + ".." +
                         std::to_string(high));
    return int(value);
}

TAlbumFileSettings DecodeSettings(const std::string& line)
{
    std::size_t pos = 0;
    // Each call takes the next width characters and moves on. The calls below must stay in the
    // same order and widths as EncodeAlbumSettings.
    const auto field = [&](std::size_t width) {
        std::string f = line.substr(pos, width);
        pos += width;
        return f;
    };
    TAlbumFileSettings s;
    s.Rows = RangedField(field(3), "row count", 1, 6);
    s.Cols = RangedField(field(3), "column count", 1, 6);
    s.Border = RangedField(field(3), "border", 10, 500);
    // Any value other than "1" means off; it is not an error.
    s.PrintFrames = field(1) == "1";
    s.CaptionChoice = RangedField(field(1), "caption choice", acNone, acCustom);
    s.FontName = AsUtf8(std::string(Trimmed(field(AlbumFontNameWidth), " ")));
    // Unlike rows and columns, an odd font size is clamped rather than refused: first to 0..99,
    // then to the allowed sizes.
    s.FontSize = std::clamp(int(std::clamp<std::int64_t>(NumberField(field(2), "font size"), 0, 99)),
                            AlbumMinFontSize, AlbumMaxFontSize);
    const std::int64_t color = NumberField(field(12), "font colour");
    // Both the signed form the encoder writes and an unsigned 32-bit form are accepted. For
    // example, "-1" and "4294967295" give the same colour.
    if (color < INT32_MIN || color > UINT32_MAX)
        throw EAlbumFile("the font colour is not a colour");
    s.FontColor = static_cast<TColor>(color);
    s.Bold = field(1) == "1";
    s.Italic = field(1) == "1";
    return s;
}

// Whether entries carry rotation bytes; raises for a newer version.
bool DecodeVersionBlock(const std::string& block)
{
    const std::string_view text = Trimmed(block, " ");
    double version = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), version);
    // An unparsable version is not an error. The small tolerance lets "7.80" itself pass despite
    // rounding in the parse.
    if (ec == std::errc() && ptr != text.data() && version > 7.80 + 1e-9)
        throw EAlbumFile("it was written by a newer version (" +
                         std::string(text.data(), ptr) + ")");
    // The first raw byte decides, not the trimmed text: "7.80" carries rotation bytes, while
    // "6.00" and a version with leading spaces do not.
    return !block.empty() && block[0] == '7';
}

// The settings line and version block at the start of bytes; returns
// whether entries carry rotation bytes.
bool DecodeHead(const std::string& bytes, TAlbumFileSettings& settings)
{
    // This check comes first, so both substr calls below stay inside the string.
    if (bytes.size() < std::size_t(kMinimumFileSize))
        throw EAlbumFile("it is too short to be an album");
    settings = DecodeSettings(bytes.substr(0, AlbumSettingsSize));
    return DecodeVersionBlock(bytes.substr(AlbumSettingsSize, AlbumVersionBlockSize));
}

// The file's bytes; the head is read and checked first, so a large file
// that is no album is refused before it is read.
std::string ReadAlbumBytes(const std::string& fileName)
{
    TFileStream stream(fileName, TFileMode::fmOpenRead);
    const std::int64_t size = stream.GetSize();
    // Only the head is read at first. A file shorter than the head reads whole and then fails in
    // DecodeHead as too short.
    std::string bytes(std::size_t(std::min<std::int64_t>(size, kMinimumFileSize)), '\0');
    stream.ReadBuffer(bytes.data(), std::int64_t(bytes.size()));
    TAlbumFileSettings settings;
    DecodeHead(bytes, settings);
    if (size > AlbumMaxFileSize)
        throw EAlbumFile("it is larger than " + std::to_string(AlbumMaxFileSize >> 20) + " MB");
    bytes.resize(std::size_t(size));
    // The rest of the file lands directly after the head already in the buffer.
    stream.ReadBuffer(bytes.data() + kMinimumFileSize, size - kMinimumFileSize);
    return bytes;
}

} // namespace

std::string StorableCaption(const std::string& caption)
{
    std::string out = caption;
    // TAB separates the path from the caption, and CR and LF end an entry, so each becomes a space
    // to keep the caption in its field.
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c == kTab || c == kCR || c == kLF; }, ' ');
    return out;
}

bool StorablePath(const std::string& path)
{
    // A path cannot be altered the way a caption is, so EncodeAlbumFile refuses one holding these
    // characters.
    return path.find_first_of("\t\r\n") == std::string::npos;
}

std::string EncodeAlbumSettings(const TAlbumFileSettings& s)
{
    const auto flag = [](bool b) { return b ? std::string("1") : std::string("0"); };
    const int size = std::clamp(s.FontSize, AlbumMinFontSize, AlbumMaxFontSize);
    std::string line;
    // Each value is clamped into the range DecodeSettings checks, so a saved album does not fail
    // its own range checks when read back.
    line += RightAligned(std::to_string(std::clamp(s.Rows, 1, 6)), 3);
    line += RightAligned(std::to_string(std::clamp(s.Cols, 1, 6)), 3);
    line += RightAligned(std::to_string(std::clamp(s.Border, 10, 500)), 3);
    line += flag(s.PrintFrames);
    line += std::to_string(std::clamp(s.CaptionChoice, int(acNone), int(acCustom)));
    // The font name is cut at a character boundary so no UTF-8 sequence is split. The padding
    // spaces are trimmed again on reading.
    line += RightAligned(CutAtCharacter(StorableCaption(s.FontName), AlbumFontNameWidth), AlbumFontNameWidth);
    line += RightAligned(std::to_string(size), 2);
    // Written as signed 32-bit, so a colour of 0xFFFFFFFF is stored as "-1", right-aligned in 12
    // characters.
    line += RightAligned(std::to_string(static_cast<std::int32_t>(s.FontColor)), 12);
    line += flag(s.Bold);
    line += flag(s.Italic);
    return line;
}

std::string EncodeAlbumFile(const std::vector<TAlbumEntry>& entries, const TAlbumFileSettings& settings)
{
    std::string bytes = EncodeAlbumSettings(settings);
    // The padding of the block size minus 4 fits a four-character version string.
    bytes += AlbumVersion + std::string(AlbumVersionBlockSize - 4, ' ');
    for (const TAlbumEntry& e : entries) {
        if (!StorablePath(e.Path))
            throw EAlbumFile("the path \"" + e.Path + "\" holds a tab or line break");
        // The rotation is stored as a raw byte from 0 to 3, not as a digit, matching the check in
        // DecodeAlbumFile.
        bytes += static_cast<char>(std::clamp(e.Rotation, 0, 3));
        bytes += e.Path;
        bytes += kTab;
        bytes += StorableCaption(e.Caption);
        bytes += kCR;
        bytes += kLF;
    }
    return bytes;
}

TAlbumFile DecodeAlbumFile(const std::string& bytes)
{
    TAlbumFile album;
    const bool rotations = DecodeHead(bytes, album.Settings);
    std::size_t pos = kMinimumFileSize;
    while (pos < bytes.size()) {
        TAlbumEntry entry;
        if (rotations) {
            // The rotation byte is taken before the line is looked at, so it is consumed even for
            // a line that turns out damaged.
            const auto step = static_cast<unsigned char>(bytes[pos++]);
            if (step > 3)
                throw EAlbumFile("an entry has the rotation " + std::to_string(step));
            entry.Rotation = step;
        }
        const std::size_t end = bytes.find_first_of("\r\n", pos);
        // A final line without a line break is dropped, and CutShort records that the file ended
        // mid-entry.
        if (end == std::string::npos) {
            album.CutShort = true;
            break;
        }
        // Without a TAB the line is no entry; looking for one further on
        // would swallow the next entry, line break and all.
        const std::size_t tab = bytes.find(kTab, pos);
        if (tab < end) {
            entry.Path = AsUtf8(bytes.substr(pos, tab - pos));
            entry.Caption = AsUtf8(bytes.substr(tab + 1, end - tab - 1));
            album.Entries.push_back(std::move(entry));
        } else {
            ++album.Damaged;
        }
        // CR LF counts as one break, while a lone CR or a lone LF each end a line. With
        // "A\tB\r\n", pos ends after the LF.
        pos = end + 1;
        if (bytes[end] == kCR && pos < bytes.size() && bytes[pos] == kLF)
            ++pos;
    }
    return album;
}

void WriteAlbumFileTo(const std::string& fileName, const std::vector<TAlbumEntry>& entries,
                      const TAlbumFileSettings& settings)
{
    // The whole file is encoded before the stream is opened, so a path that cannot be stored
    // raises before any file is touched.
    const std::string bytes = EncodeAlbumFile(entries, settings);
    TSafeFileStream stream(fileName);
    stream.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
    stream.Commit();
}

TAlbumFile ReadAlbumFileFrom(const std::string& fileName)
{
    try {
        // Format errors from decoding get "Cannot open", and other exceptions, such as file
        // errors, get "Cannot read". The EAlbumFile handler must stay first to keep that split.
        return DecodeAlbumFile(ReadAlbumBytes(fileName));
    } catch (const EAlbumFile& e) {
        throw EAlbumFile("Cannot open the album " + fileName + ": " + e.what());
    } catch (const std::exception& e) {
        throw EAlbumFile("Cannot read the album " + fileName + ": " + e.what());
    }
}

} // namespace lumeno
