/*
 * Reads and writes named settings under one key through TRegIniFile, each name with a default from
 * a fixed table. Typed reads parse the stored text and fall back to the parsed default, then to 0.
 * Writes store plain text. WriteSettingsOnClose runs a batch of writes and reports only the first
 * failure in the process.
 */
#include "app/common/settings_store.h"

#include "platform/dialogs.h"
#include "platform/exception.h"
#include "platform/number_text.h"
#include "platform/qt/registry/reg_ini_file.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace lumeno {

namespace {

// These two names are start folders; SettingDefault never returns their table value.
bool IsStartFolder(const std::string& name)
{
    return name == "Directory" || name == "SourceDir";
}

} // namespace

const std::vector<TSettingDefault>& SettingDefaults()
{
    // Every name a typed read uses must appear here, or SettingDefault throws.
    static const std::vector<TSettingDefault> defaults = {
        {"Left", "0"},
        {"Top", "0"},
        {"Width", "620"},
        {"Height", "460"},
        {"LeftWidth", "180"},
        {"LeftHeight", "120"},
        {"Seconds", "4"},
        {"Directory", "c:\\"},
        {"BG Color", "-1"},
        {"Deletions", "0"},
        {"Confirm Deletions", "1"},
        {"FileTypes", "1111111111"},
        {"JPG Editor", ""},
        {"GIF Editor", ""},
        {"BMP Editor", ""},
        {"ICO Editor", ""},
        {"WMF Editor", ""},
        {"AVI Editor", ""},
        {"PCX Editor", ""},
        {"PNG Editor", ""},
        {"TGA Editor", ""},
        {"TIF Editor", ""},
        {"SourceDir", "C:\\"},
        {"AcquireLeft", "50"},
        {"AcquireTop", "50"},
        {"AcquireWidth", "600"},
        {"AcquireHeight", "400"},
        {"RAOuter", "-0.02"},
        {"RAMiddle", "0"},
        {"RAInner", "0"},
        {"RAScaling", "1"},
        {"PACols", "2"},
        {"PARows", "3"},
        {"PABorder", "100"},
        {"PACaption", "0"},
        {"BorderEffect", "0"},
        {"CaptionPlacement", "0"},
        {"PAFrames", "0"},
        {"TransparentBackground", "0"},
        {"CaptionColor", "0"},
        {"PAQuality", "1"},
        {"EmbeddedPosition", "3"},
    };
    return defaults;
}

std::string SettingDefault(const std::string& name)
{
    const auto& defaults = SettingDefaults();
    const auto it = std::find_if(defaults.begin(), defaults.end(),
                                 [&](const TSettingDefault& d) { return name == d.Name; });
    if (it == defaults.end())
        throw Exception("Unknown setting \"" + name + "\"");
    // Start folders default to the user's home folder, or "/" when HOME is unset or empty.
    if (IsStartFolder(name)) {
        const char* home = std::getenv("HOME");
        return home && *home ? home : "/";
    }
    return it->Default;
}

TSettingsStore::TSettingsStore(std::string key) : key_(std::move(key)) {}

std::string TSettingsStore::ReadSetting(const std::string& name, const std::string& def) const
{
    // Each call opens the key anew and uses its unnamed section.
    const std::string value = TRegIniFile(key_).ReadString("", name, def);
    // Everything from the first NUL on is dropped, e.g. "7\0junk" reads as "7".
    return value.substr(0, value.find('\0'));
}

void TSettingsStore::WriteSetting(const std::string& name, const std::string& value) const
{
    TRegIniFile(key_).WriteString("", name, value);
}

std::string TSettingsStore::ReadString(const std::string& name) const
{
    return ReadSetting(name, SettingDefault(name));
}

int TSettingsStore::ReadInteger(const std::string& name) const
{
    const std::string def = SettingDefault(name);
    // E.g. "abc" stored for Seconds fails to parse, so the default "4" gives 4; an unparseable
    // default would give 0.
    return ParseNumber<int>(ReadSetting(name, def)).value_or(ParseNumber<int>(def).value_or(0));
}

long double TSettingsStore::ReadFloat(const std::string& name) const
{
    const std::string def = SettingDefault(name);
    return ParseNumber<long double>(ReadSetting(name, def))
        .value_or(ParseNumber<long double>(def).value_or(0));
}

bool TSettingsStore::ReadBool(const std::string& name) const
{
    return ReadInteger(name) != 0;
}

TFileTypeFlags TSettingsStore::ReadFileTypes() const
{
    const std::string text = ReadString("FileTypes");
    TFileTypeFlags flags{};
    // One character per flag: shorter text leaves the remaining flags false, extra characters are
    // ignored, and any character other than '1' means off.
    for (std::size_t i = 0; i < flags.size() && i < text.size(); ++i)
        flags[i] = text[i] == '1';
    return flags;
}

int TSettingsStore::ReadDeleteMode() const
{
    // Only a stored 1 selects mode 1; every other value, including 2 or -1, gives 0.
    return ReadInteger("Deletions") == 1 ? 1 : 0;
}

bool TSettingsStore::ReadConfirmDeletions() const
{
    return ReadInteger("Confirm Deletions") != 0;
}

void TSettingsStore::WriteInteger(const std::string& name, int value) const
{
    WriteSetting(name, std::to_string(value));
}

void TSettingsStore::WriteFloat(const std::string& name, long double value) const
{
    // Fifteen significant digits keep typed-in values such as -0.02 as typed.
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
    // When to_chars fails, end is not used and an empty value is written.
    WriteSetting(name, std::string(text, ec == std::errc() ? end : text));
}

void TSettingsStore::WriteBool(const std::string& name, bool value) const
{
    WriteSetting(name, value ? "1" : "0");
}

void TSettingsStore::WriteFileTypes(const TFileTypeFlags& flags) const
{
    std::string text;
    for (const bool on : flags)
        text += on ? '1' : '0';
    WriteSetting("FileTypes", text);
}

void WriteSettingsOnClose(const std::function<void()>& Writes) noexcept
{
    // Shared by every call: after the first failure, later failures are swallowed without a
    // message.
    static std::atomic<bool> shown = false;
    try {
        Writes();
    } catch (const std::exception& e) {
        if (shown.exchange(true))
            return;
        try {
            // Should the dialog itself throw, the message goes to standard error instead.
            MessageDlg(e.what(), TMsgDlgType::mtError, mbOK);
        } catch (...) {
            std::fprintf(stderr, "lumeno: %s\n", e.what());
        }
    }
}

} // namespace lumeno
