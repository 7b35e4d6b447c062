/*
 * Maps registry keys and values onto the sections and entries of one INI hive file per root,
 * reached through THiveFile. Each operation first turns a key path into a section name with
 * GroupOf, which splits the path on backslashes, escapes each name and adopts any spelling already
 * stored. It then works on that section inside a single Read or Change callback of the hive. The
 * open key is kept only as a decoded path in currentPath_, so value names and relative keys
 * resolve against it again on every call. The typed reads and writes all pass through ReadData and
 * WriteData, and integers are stored as decimal text.
 */
#include "platform/qt/registry/registry.h"

#include "platform/number_text.h"
#include "platform/qt/registry/hive_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace lumeno {

// Each registry key is one INI section named by its whole path; its values
// are the section's entries. Keeping the hierarchy flat means a value and a
// subkey of the same name never share a key. Names are escaped so that '/'
// (which the INI dialect reads as a level) and a leading '@' (reserved: "@"
// is the default value and the root key's section) cannot clash.

namespace {

// Section name of the root key and entry name of a key's default value; a real name starting with
// '@' is escaped by EncodeName, so it never equals this.
const QString kRootGroup = QStringLiteral("@");
const QChar kSep = QLatin1Char('\\');

std::mutex folderMutex;
std::string folderOverride;

// Escapes '%' as %25, '/' as %2F and a leading '@' as %40, so "a/b" becomes "a%2Fb" and "@x"
// becomes "%40x"; backslashes never reach here because SplitPath has removed them.
QString EncodeName(const std::string& name)
{
    QString out;
    for (const QChar c : QString::fromStdString(name)) {
        // Escaping '%' itself keeps decoding unambiguous: "50%" encodes to "50%25" and decodes
        // back to "50%".
        if (c == QLatin1Char('%'))
            out += QStringLiteral("%25");
        else if (c == QLatin1Char('/'))
            out += QStringLiteral("%2F");
        else if (c == QLatin1Char('@') && out.isEmpty())
            out += QStringLiteral("%40");
        else
            out += c;
    }
    return out;
}

// Turns each '%' followed by two hex digits back into that character; any other '%' is kept as it
// is.
std::string DecodeName(const QString& encoded)
{
    QString out;
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        bool ok = false;
        // The escape needs two characters after the '%', so in "a%2" the '%' stays literal.
        const bool escape = encoded[i] == QLatin1Char('%') && i + 2 < encoded.size();
        const ushort code = escape ? encoded.mid(i + 1, 2).toUShort(&ok, 16) : 0;
        if (ok) {
            out += QChar(code);
            i += 2;
        } else {
            out += encoded[i];
        }
    }
    return out.toStdString();
}

QString EncodeValueName(const std::string& name)
{
    return name.empty() ? kRootGroup : EncodeName(name);
}

std::vector<std::string> SplitPath(const std::string& path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('\\', start), path.size());
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

} // namespace

void SetRegistryFolder(const std::string& folder)
{
    std::lock_guard lock(folderMutex);
    folderOverride = folder;
}

// Chooses, in order, the override, $XDG_CONFIG_HOME/lumeno when that variable holds an absolute
// path, and $HOME/.config/lumeno; with HOME unset the result is "/.config/lumeno".
std::string RegistryFolder()
{
    {
        std::lock_guard lock(folderMutex);
        if (!folderOverride.empty())
            return folderOverride;
    }
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        return std::string(config) + "/lumeno";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config/lumeno";
}

// Every root other than HKEY_CLASSES_ROOT maps to current_user.ini.
std::string HiveFileName(HKEY root)
{
    return RegistryFolder() + (root == HKEY_CLASSES_ROOT ? "/classes_root.ini" : "/current_user.ini");
}

namespace {

// The section of a key path, spelled as already stored where it exists.
QString GroupOf(const TIniHive& Hive, const std::string& Path)
{
    const std::vector<std::string> parts = SplitPath(Path);
    // An empty path, or one made only of backslashes, is the root key.
    if (parts.empty())
        return kRootGroup;
    QString resolved;
    for (const std::string& part : parts) {
        QString candidate = resolved.isEmpty() ? EncodeName(part) : resolved + kSep + EncodeName(part);
        // Only candidate.size() characters of the stored section are kept, because
        // SectionAtOrBelow may return a deeper section whose name goes past this level.
        if (const std::optional<QString> stored = Hive.SectionAtOrBelow(candidate))
            candidate = stored->left(candidate.size());
        resolved = candidate;
    }
    return resolved;
}

// The root always exists; any other key exists while its section, or a section below it, is
// stored.
bool Exists(const TIniHive& Hive, const QString& Group)
{
    return Group == kRootGroup || Hive.SectionAtOrBelow(Group).has_value();
}

// The key of a value, spelled as stored when it exists.
QString ValueKey(const TIniHive& Hive, const QString& Group, const std::string& Name)
{
    return Hive.KeySpelled(Group, EncodeValueName(Name));
}

} // namespace

// ---------------------------------------------------------------------------

TRegistry::TRegistry(HKEY root) : root_(root) {}

TRegistry::~TRegistry() = default;

// The open path belongs to the old hive; resetting hive_ makes the next Hive() call open the new
// root's file.
void TRegistry::SetRootKey(HKEY root)
{
    CloseKey();
    root_ = root;
    hive_.reset();
}

THiveFile& TRegistry::Hive()
{
    if (!hive_)
        hive_ = THiveFile::Of(HiveFileName(root_));
    return *hive_;
}

std::string TRegistry::ResolveKey(const std::string& key)
{
    const bool absolute = !key.empty() && key[0] == '\\';
    const std::string path = absolute || currentPath_.empty() ? key : currentPath_ + "\\" + key;
    const QString group = Hive().Read([&](const TIniHive& hive) { return GroupOf(hive, path); });
    // The section name is decoded so that GroupOf can encode currentPath_ again on later calls;
    // the root's "@" becomes the empty path.
    return group == kRootGroup ? std::string() : DecodeName(group);
}

// Creating writes nothing: the key becomes the open key at once but is stored only when a value is
// written under it.
bool TRegistry::OpenKey(const std::string& key, bool canCreate)
{
    const std::string path = ResolveKey(key);
    if (!KeyExistsAt(path) && !(canCreate && Hive().CanWrite()))
        return false;
    currentPath_ = path;
    return true;
}

void TRegistry::CloseKey()
{
    currentPath_.clear();
}

bool TRegistry::KeyExistsAt(const std::string& path)
{
    return Hive().Read([&](const TIniHive& hive) { return Exists(hive, GroupOf(hive, path)); });
}

bool TRegistry::KeyExists(const std::string& key)
{
    return KeyExistsAt(ResolveKey(key));
}

// Removes every section at or below the key, so all subkeys go with it; for the root the list is
// empty and the result is false.
bool TRegistry::DeleteKey(const std::string& key)
{
    const std::string path = ResolveKey(key);
    return Hive().Change([&](TIniHive& hive) {
        const QString group = GroupOf(hive, path);
        bool found = false;
        // RemoveSection comes before the || so every section is removed even after one has
        // succeeded.
        for (const QString& g : group == kRootGroup ? QStringList() : hive.SectionsAtOrBelow(group))
            found = hive.RemoveSection(g) || found;
        return found;
    });
}

std::vector<std::string> TRegistry::GetKeyNames()
{
    const QStringList names = Hive().Read([&](const TIniHive& hive) {
        const QString group = GroupOf(hive, currentPath_);
        const bool root = group == kRootGroup;
        QStringList found;
        for (const QString& g : hive.SectionsAtOrBelow(root ? QString() : group)) {
            // Skips the root's "@" section and the open key's own section, whose name has the same
            // length as group.
            if (g == kRootGroup || (!root && g.size() == group.size()))
                continue;
            // Drops the open key's name and separator, then keeps the first level: "Software\A\X"
            // minus "Software\" gives "A\X", then "A".
            const QString name = g.mid(root ? 0 : group.size() + 1).section(kSep, 0, 0);
            // Names are compared without case, so a subkey with sections Software\A\X and
            // Software\A\Y is listed once, in the spelling met first.
            if (!found.contains(name, Qt::CaseInsensitive))
                found.append(name);
        }
        return found;
    });
    std::vector<std::string> result;
    for (const QString& name : names)
        result.push_back(DecodeName(name));
    return result;
}

std::vector<std::string> TRegistry::GetValueNames()
{
    const QStringList keys =
        Hive().Read([&](const TIniHive& hive) { return hive.Keys(GroupOf(hive, currentPath_)); });
    std::vector<std::string> result;
    for (const QString& k : keys)
        result.push_back(k == kRootGroup ? std::string() : DecodeName(k));
    return result;
}

bool TRegistry::ValueExists(const std::string& name)
{
    return Hive().Read([&](const TIniHive& hive) {
        const QString group = GroupOf(hive, currentPath_);
        return hive.Contains(group, ValueKey(hive, group, name));
    });
}

bool TRegistry::DeleteValue(const std::string& name)
{
    return Hive().Change([&](TIniHive& hive) {
        const QString group = GroupOf(hive, currentPath_);
        return hive.Remove(group, ValueKey(hive, group, name));
    });
}

// found tells an absent value apart from a stored empty one; both return an empty vector.
std::vector<std::uint8_t> TRegistry::ReadData(const std::string& name, bool& found)
{
    const std::optional<QByteArray> data = Hive().Read([&](const TIniHive& hive) {
        const QString group = GroupOf(hive, currentPath_);
        return hive.Data(group, ValueKey(hive, group, name));
    });
    found = data.has_value();
    return found ? std::vector<std::uint8_t>(data->begin(), data->end()) : std::vector<std::uint8_t>();
}

void TRegistry::WriteData(const std::string& name, const std::vector<std::uint8_t>& data, bool binary)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
    Hive().Change([&](TIniHive& hive) {
        const QString group = GroupOf(hive, currentPath_);
        const QString key = ValueKey(hive, group, name);
        return binary ? hive.SetBytes(group, key, bytes) : hive.SetText(group, key, QString::fromUtf8(bytes));
    });
}
int TRegistry::GetDataSize(const std::string& name)
{
    bool found = false;
    const std::vector<std::uint8_t> data = ReadData(name, found);
    // A present empty value gives 0, an absent one gives -1.
    return found ? static_cast<int>(data.size()) : -1;
}

std::string TRegistry::ReadString(const std::string& name)
{
    bool found = false;
    const std::vector<std::uint8_t> data = ReadData(name, found);
    return {data.begin(), data.end()};
}

void TRegistry::WriteString(const std::string& name, const std::string& value)
{
    WriteData(name, {value.begin(), value.end()}, false);
}

int TRegistry::ReadInteger(const std::string& name)
{
    bool found = false;
    const std::vector<std::uint8_t> data = ReadData(name, found);
    if (!found)
        throw ERegistryException("Failed to get data for '" + name + "'");
    const std::optional<int> value =
        ParseNumber<int>(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    if (!value)
        throw ERegistryException("Invalid data type for '" + name + "'");
    return *value;
}

// Stores the number as text: -5 becomes "-5", so GetDataSize reports 2 for it.
void TRegistry::WriteInteger(const std::string& name, int value)
{
    WriteString(name, std::to_string(value));
}

// A value exactly bufSize bytes long fits; one byte more raises before anything is written into
// buffer.
int TRegistry::ReadBinaryData(const std::string& name, void* buffer, int bufSize)
{
    bool found = false;
    const std::vector<std::uint8_t> data = ReadData(name, found);
    if (!found)
        throw ERegistryException("Failed to get data for '" + name + "'");
    if (static_cast<int>(data.size()) > bufSize)
        throw ERegistryException("Invalid data type for '" + name + "'");
    // An empty value copies nothing, so buffer is not touched in that case.
    if (!data.empty())
        std::memcpy(buffer, data.data(), data.size());
    return static_cast<int>(data.size());
}

// A negative bufSize is clamped to 0 and writes an empty binary value.
void TRegistry::WriteBinaryData(const std::string& name, const void* buffer, int bufSize)
{
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    WriteData(name, {bytes, bytes + std::max(bufSize, 0)}, true);
}

} // namespace lumeno
