/*
 * Builds a shell namespace over the local file system. A Desktop root holds Home, the user
 * folders, Computer, Trash and Network, and Computer holds the mount points plus two virtual
 * folders. Each item in an id list is a two-byte little-endian size, a kind byte and a payload. A
 * folder resolves a list of several items by binding one item at a time through BindToItem, as
 * FolderOfLast, BindToObject and CompareIDs do. Paths come in through ParseDisplayName, which
 * picks Home or the longest matching mount and walks the rest with ParseRelative, and they go out
 * through GetPathFromIdList. All folders read the shared locations from one TNamespaceRoots, which
 * is filled on first use and can be replaced.
 */
#include "platform/qt/shell/shell_namespace.h"

#include "platform/absolute_path.h"
#include "platform/move_no_replace.h"
#include "platform/path_text.h"
#include "platform/qt/shell/shell_context_menu.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QString>
#include <QTextStream>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumeno {

namespace {

// The payload starts after the two size bytes and the kind byte; the same number is the srOffset
// of a file entry's display name.
constexpr std::size_t kPayloadOffset = 3; // count (2) + kind (1)

// Names of virtual folders, stored as their payload and shown as their display name.
const char* const kControlPanel = "Control Panel";
const char* const kPrinters = "Printers";
const char* const kNetwork = "Network";

// Filled from the system on the first call; SetNamespaceRoots replaces the contents, which every
// folder reads on each call.
TNamespaceRoots& Roots()
{
    static TNamespaceRoots roots = SystemNamespaceRoots();
    return roots;
}

// Lexically normal absolute path without a trailing separator; "" when the
// path is not absolute.
std::string NormalPath(const std::string& path)
{
    // Relative paths become "" so that callers can reject them with a single emptiness test.
    return IsAbsolutePath(path) ? CleanPath(path) : std::string();
}

// True only for strict descendants: IsUnder("/home/ab", "/home/a") is false because the next
// character is not '/', and no path is under itself; "/" is handled apart, since the general test
// would require "//".
bool IsUnder(const std::string& path, const std::string& dir)
{
    if (dir == "/")
        return path.size() > 1 && path[0] == '/';
    return path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 && path[dir.size()] == '/';
}

// Follows links, so a link to a folder counts as a folder; a missing path counts as none.
bool IsDirectory(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder entry by its type in the listing; a link, or the entry of a file
// system that does not say the type, is asked through stat.
bool IsFolderType(const std::string& dir, const std::string& name, unsigned char type)
{
    if (type == DT_LNK || type == DT_UNKNOWN)
        return IsDirectory(JoinPath(dir, name));
    return type == DT_DIR;
}

// Resolves links and dot parts; gives "" when the path cannot be resolved.
std::string Canonical(const std::string& path)
{
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// A symlinked folder pointing at itself or at one of its ancestors would
// lead into an endless tree.
bool IsLoopingLink(const std::string& dir, const std::string& name)
{
    const std::string full = JoinPath(dir, name);
    struct stat st {};
    if (::lstat(full.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return false;
    const std::string target = Canonical(full);
    const std::string parent = Canonical(dir);
    // An unresolvable target also counts, so a dangling link is never entered. Example: in /a/b, a
    // link to /a resolves to /a, and /a/b lies under it, so following the link would repeat /a/b
    // forever.
    return target.empty() || target == parent || IsUnder(parent, target);
}

int CompareNames(const std::string& a, const std::string& b)
{
    // Case-insensitive order first, then byte order, so "readme" and "README" sort next to each
    // other but never compare equal.
    const int folded = QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive);
    return folded != 0 ? folded : a.compare(b);
}

// Returns the list of items for a path relative to dir, or nullptr when a
// part does not exist.
PItemIdList ParseRelative(const std::string& dir, const std::string& relative)
{
    // Starts from the empty list, so a relative path made only of separators and dots gives the
    // empty list, meaning dir itself, rather than nullptr.
    TOwnedIdList result(AllocItemIdList(2));
    std::string path = dir;
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        const std::string part = relative.substr(start, end - start);
        start = end + 1;
        // Empty parts, from doubled or leading slashes, and "." parts are skipped.
        if (part.empty() || part == ".")
            continue;
        // ".." is refused rather than resolved, so a parse never climbs out of dir.
        if (part == "..")
            return nullptr;
        path = JoinPath(path, part);
        struct stat st {};
        // lstat requires only the entry itself to exist, so a dangling link still parses, as a
        // file item.
        if (::lstat(path.c_str(), &st) != 0)
            return nullptr;
        // Example: dir /home/u and relative /docs/a.txt give a folder item "docs" followed by a
        // file item "a.txt".
        TOwnedIdList item(MakeItem(IsDirectory(path) ? ikEntryFolder : ikEntryFile, part));
        result.reset(ConcatItemIdLists(result.get(), item.get()));
        if (!result)
            return nullptr;
    }
    return result.release();
}

// Hands out the collected kinds and names one at a time, building each item on demand; nullptr
// marks the end.
class TListEnum : public TEnumIdList {
public:
    explicit TListEnum(std::vector<std::pair<std::uint8_t, std::string>> items) : items_(std::move(items)) {}
    PItemIdList Next() override
    {
        if (next_ >= items_.size())
            return nullptr;
        const auto& item = items_[next_++];
        return MakeItem(item.first, item.second);
    }

private:
    std::vector<std::pair<std::uint8_t, std::string>> items_;
    std::size_t next_ = 0;
};

// A folder with no contents and no attributes, used for virtual items such as the Control Panel,
// the Printers and the Network.
class TEmptyFolder : public TShellFolder {
public:
    explicit TEmptyFolder(PCItemIdList absolute) : TShellFolder(absolute) {}
    std::unique_ptr<TEnumIdList> EnumObjects(unsigned) override
    {
        return std::make_unique<TListEnum>(std::vector<std::pair<std::uint8_t, std::string>>{});
    }
    PItemIdList ParseDisplayName(const std::string&) override { return nullptr; }

protected:
    std::uint32_t ItemAttributes(PCItemIdList, std::uint32_t) override { return 0; }
    bool ItemDisplayName(PCItemIdList, unsigned, TStrRet&) override { return false; }
    std::shared_ptr<TShellFolder> BindToItem(PCItemIdList) override { return nullptr; }
    int CompareItems(PCItemIdList, PCItemIdList) override { return 0; }
};

// A folder of the file system (or the trash's files folder).
class TDirectoryFolder : public TShellFolder {
public:
    TDirectoryFolder(PCItemIdList absolute, std::string dir) : TShellFolder(absolute), dir_(std::move(dir)) {}

    // A folder that cannot be opened gives nullptr rather than an empty enumeration; names
    // starting with '.' appear only with enIncludeHidden, and enFolders and enNonFolders choose
    // which entry types are listed.
    std::unique_ptr<TEnumIdList> EnumObjects(unsigned flags) override
    {
        DIR* d = ::opendir(dir_.c_str());
        if (!d)
            return nullptr;
        std::vector<std::pair<std::uint8_t, std::string>> items;
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..")
                continue;
            if (name[0] == '.' && !(flags & enIncludeHidden))
                continue;
            // Uses the entry type as listed, so a link to a folder is listed as a folder even when
            // it loops.
            const bool folder = IsFolderType(dir_, name, e->d_type);
            if (folder ? (flags & enFolders) : (flags & enNonFolders))
                items.emplace_back(folder ? ikEntryFolder : ikEntryFile, name);
        }
        ::closedir(d);
        return std::make_unique<TListEnum>(std::move(items));
    }

    PItemIdList ParseDisplayName(const std::string& name) override
    {
        // Only relative names are parsed here; absolute paths go through the Desktop.
        return name.empty() || name[0] == '/' ? nullptr : ParseRelative(dir_, name);
    }

    PItemIdList SetNameOf(PCItemIdList item, const std::string& newName, unsigned, std::string& error) override
    {
        const std::uint8_t kind = ItemKind(item);
        // Only a single entry item of this folder is renamed here; anything else gets the base
        // class's refusal.
        if ((kind != ikEntryFolder && kind != ikEntryFile) || !IsEmptyItemIdList(NextItem(item)))
            return TShellFolder::SetNameOf(item, newName, 0, error);
        // An empty name, a dot name or a name holding '/' would not name a single entry of this
        // folder.
        if (newName.empty() || newName == "." || newName == ".." || newName.find('/') != std::string::npos) {
            error = "The name \"" + newName + "\" is not valid.";
            return nullptr;
        }
        const std::string from = JoinPath(dir_, ItemPayload(item));
        const std::string to = JoinPath(dir_, newName);
        // Never replace an existing item.
        if (const int code = RenameNoReplace(from, to)) {
            error = std::strerror(code);
            return nullptr;
        }
        // The new item keeps the old kind, so a renamed folder stays a folder item.
        return MakeItem(kind, newName);
    }

protected:
    // Reads the entry with lstat and its target with stat; when a link's target is missing, the
    // link's own data stands in.
    std::uint32_t ItemAttributes(PCItemIdList item, std::uint32_t mask) override
    {
        const std::uint8_t kind = ItemKind(item);
        if (kind != ikEntryFolder && kind != ikEntryFile)
            return 0;
        const std::string name = ItemPayload(item);
        const std::string full = JoinPath(dir_, name);
        struct stat lst {};
        if (::lstat(full.c_str(), &lst) != 0)
            return 0;
        struct stat st = lst;
        if (S_ISLNK(lst.st_mode) && ::stat(full.c_str(), &st) != 0)
            st = lst;
        std::uint32_t attributes = saCanCopy | saCanLink | saHasPropSheet | saFileSystem;
        // Moving, renaming and deleting depend on write access to the containing folder, not to
        // the item.
        if (::access(dir_.c_str(), W_OK) == 0)
            attributes |= saCanMove | saCanRename | saCanDelete;
        if (S_ISLNK(lst.st_mode))
            attributes |= saLink;
        // Read-only reflects only the owner's write bit of the target.
        if (!(st.st_mode & S_IWUSR))
            attributes |= saReadOnly;
        if (name[0] == '.')
            attributes |= saHidden;
        if (S_ISDIR(st.st_mode)) {
            attributes |= saFolder | saFileSysAncestor | saDropTarget;
            // The subfolder scan lists a whole folder, so it runs only when saHasSubfolder is
            // asked for, and never through a looping link.
            if ((mask & saHasSubfolder) && !IsLoopingLink(dir_, name) && HasSubfolder(full))
                attributes |= saHasSubfolder;
        }
        return attributes & mask;
    }

    bool ItemDisplayName(PCItemIdList item, unsigned flags, TStrRet& name) override
    {
        const std::uint8_t kind = ItemKind(item);
        if (kind != ikEntryFolder && kind != ikEntryFile)
            return false;
        // A name for parsing outside the folder is the full path; every other request points at
        // the payload through the offset.
        if ((flags & dnForParsing) && !(flags & dnInFolder)) {
            name.Type = TStrRet::srText;
            name.Text = JoinPath(dir_, ItemPayload(item));
        } else {
            name.Type = TStrRet::srOffset;
            name.Offset = kPayloadOffset;
        }
        return true;
    }

    std::shared_ptr<TShellFolder> BindToItem(PCItemIdList item) override
    {
        const std::string name = ItemPayload(item);
        const std::uint8_t kind = ItemKind(item);
        // A looping link or a file does not bind; the child's absolute list is this folder's list
        // plus the item.
        if ((kind != ikEntryFolder && kind != ikEntryFile) || IsLoopingLink(dir_, name))
            return nullptr;
        const std::string full = JoinPath(dir_, name);
        if (!IsDirectory(full))
            return nullptr;
        TOwnedIdList absolute(ConcatItemIdLists(AbsoluteList(), item));
        return std::make_shared<TDirectoryFolder>(absolute.get(), full);
    }

    // Folders sort before files, then by name.
    int CompareItems(PCItemIdList a, PCItemIdList b) override
    {
        const bool folderA = ItemKind(a) == ikEntryFolder;
        const bool folderB = ItemKind(b) == ikEntryFolder;
        if (folderA != folderB)
            return folderA ? -1 : 1;
        return CompareNames(ItemPayload(a), ItemPayload(b));
    }

private:
    std::string dir_;
};

// Attributes of a folder at the top of a tree (a mount, Home or a user folder); the result is not
// masked here, so each caller masks it.
std::uint32_t RootFolderAttributes(const std::string& path, std::uint32_t mask)
{
    std::uint32_t attributes = saFolder | saFileSysAncestor | saFileSystem | saHasPropSheet | saDropTarget;
    if ((mask & saHasSubfolder) && HasSubfolder(path))
        attributes |= saHasSubfolder;
    return attributes;
}

// Mount points, the Control Panel and the Printers.
class TComputerFolder : public TShellFolder {
public:
    explicit TComputerFolder(PCItemIdList absolute) : TShellFolder(absolute) {}

    std::unique_ptr<TEnumIdList> EnumObjects(unsigned flags) override
    {
        std::vector<std::pair<std::uint8_t, std::string>> items;
        if (flags & enFolders) {
            for (const auto& mount : Roots().Mounts)
                items.emplace_back(ikMount, mount.Path);
            items.emplace_back(ikVirtual, kControlPanel);
            items.emplace_back(ikVirtual, kPrinters);
        }
        return std::make_unique<TListEnum>(std::move(items));
    }

    // Picks the longest mount path that contains the name. Example: with mounts / and /mnt/usb,
    // /mnt/usb/a.txt gives the mount item /mnt/usb followed by file a.txt, while /etc falls under
    // / with the rest "etc"; a relative name matches no mount.
    PItemIdList ParseDisplayName(const std::string& name) override
    {
        const std::string path = NormalPath(name);
        const TNamespaceRoots::TMount* best = nullptr;
        for (const auto& mount : Roots().Mounts)
            if ((path == mount.Path || IsUnder(path, mount.Path)) &&
                (!best || mount.Path.size() > best->Path.size()))
                best = &mount;
        if (!best)
            return nullptr;
        TOwnedIdList mount(MakeItem(ikMount, best->Path));
        // When the path equals the mount, the rest is empty and the result is the mount item
        // alone.
        const std::string rest = path.substr(std::min(path.size(), best->Path.size()));
        TOwnedIdList below(ParseRelative(best->Path, rest));
        return below ? ConcatItemIdLists(mount.get(), below.get()) : nullptr;
    }

protected:
    std::uint32_t ItemAttributes(PCItemIdList item, std::uint32_t mask) override
    {
        if (ItemKind(item) == ikMount)
            return RootFolderAttributes(ItemPayload(item), mask) & mask;
        return ItemKind(item) == ikVirtual ? saFolder & mask : 0;
    }

    // Virtual items show their payload; mounts show their path when parsing, otherwise the mount's
    // name (or its last path part when it has no name) as UTF-16 text.
    bool ItemDisplayName(PCItemIdList item, unsigned flags, TStrRet& name) override
    {
        const std::string payload = ItemPayload(item);
        if (ItemKind(item) == ikVirtual) {
            name.Type = TStrRet::srText;
            name.Text = payload;
            return true;
        }
        if (ItemKind(item) != ikMount)
            return false;
        if (flags & dnForParsing) {
            name.Type = TStrRet::srText;
            name.Text = payload;
            return true;
        }
        for (const auto& mount : Roots().Mounts)
            if (mount.Path == payload) {
                name.Type = TStrRet::srWide;
                name.Wide = QString::fromStdString(mount.Name.empty() ? NameOf(payload) : mount.Name)
                                .toStdU16String();
                return true;
            }
        name.Type = TStrRet::srText;
        name.Text = NameOf(payload);
        return true;
    }

    std::shared_ptr<TShellFolder> BindToItem(PCItemIdList item) override
    {
        TOwnedIdList absolute(ConcatItemIdLists(AbsoluteList(), item));
        if (ItemKind(item) == ikVirtual)
            return std::make_shared<TEmptyFolder>(absolute.get());
        if (ItemKind(item) == ikMount && IsDirectory(ItemPayload(item)))
            return std::make_shared<TDirectoryFolder>(absolute.get(), ItemPayload(item));
        return nullptr;
    }

    // Mounts sort before virtual items, then by name.
    int CompareItems(PCItemIdList a, PCItemIdList b) override
    {
        if (ItemKind(a) != ItemKind(b))
            return ItemKind(a) == ikMount ? -1 : 1;
        return CompareNames(ItemPayload(a), ItemPayload(b));
    }
};

// Fixed order of the Desktop's items: Home, user folders, Computer, Trash, then every other kind.
int DesktopRank(std::uint8_t kind)
{
    switch (kind) {
    case ikHome:
        return 0;
    case ikUserFolder:
        return 1;
    case ikComputer:
        return 2;
    case ikTrash:
        return 3;
    default:
        return 4;
    }
}

class TDesktopFolder : public TShellFolder {
public:
    // The Desktop's absolute list is the empty list.
    TDesktopFolder() : TShellFolder(TOwnedIdList(AllocItemIdList(2)).get()) {}

    std::unique_ptr<TEnumIdList> EnumObjects(unsigned flags) override
    {
        std::vector<std::pair<std::uint8_t, std::string>> items;
        if (flags & enFolders) {
            const TNamespaceRoots& roots = Roots();
            if (!roots.Home.empty())
                items.emplace_back(ikHome, "");
            // A user folder that equals Home, or that is not an existing folder, is left out.
            for (const auto& folder : roots.UserFolders)
                if (folder != roots.Home && IsDirectory(folder))
                    items.emplace_back(ikUserFolder, folder);
            items.emplace_back(ikComputer, "");
            if (!roots.TrashFiles.empty())
                items.emplace_back(ikTrash, "");
            items.emplace_back(ikVirtual, kNetwork);
        }
        return std::make_unique<TListEnum>(std::move(items));
    }

    PItemIdList ParseDisplayName(const std::string& name) override
    {
        const std::string path = NormalPath(name);
        if (path.empty())
            return nullptr;
        const std::string& home = Roots().Home;
        // Paths under Home are reached through the Home item first, even when they also lie under
        // a mount. Example: with Home /home/u, /home/u/docs gives Home followed by folder item
        // docs.
        if (!home.empty() && (path == home || IsUnder(path, home))) {
            TOwnedIdList homeItem(MakeItem(ikHome, ""));
            // The rest keeps its leading '/', which ParseRelative skips as an empty part.
            TOwnedIdList below(ParseRelative(home, path.substr(home.size())));
            return below ? ConcatItemIdLists(homeItem.get(), below.get()) : nullptr;
        }
        // Any other absolute path is parsed by a temporary Computer folder, and the Computer item
        // is put in front, giving Computer, mount, then entries.
        TOwnedIdList computer(MakeItem(ikComputer, ""));
        TOwnedIdList computerAbs(CopyItemIdList(computer.get()));
        TOwnedIdList below(std::make_shared<TComputerFolder>(computerAbs.get())->ParseDisplayName(path));
        return below ? ConcatItemIdLists(computer.get(), below.get()) : nullptr;
    }

protected:
    std::uint32_t ItemAttributes(PCItemIdList item, std::uint32_t mask) override
    {
        const TNamespaceRoots& roots = Roots();
        switch (ItemKind(item)) {
        // The empty list is the Desktop itself, which ItemKind reads as kind 0.
        case 0: // the Desktop itself
        case ikComputer:
            return (saFolder | saFileSysAncestor | saHasSubfolder) & mask;
        case ikHome:
            return RootFolderAttributes(roots.Home, mask) & mask;
        case ikUserFolder:
            return RootFolderAttributes(ItemPayload(item), mask) & mask;
        case ikTrash: {
            std::uint32_t attributes = saFolder | saDropTarget | saHasPropSheet;
            if ((mask & saHasSubfolder) && HasSubfolder(roots.TrashFiles))
                attributes |= saHasSubfolder;
            return attributes & mask;
        }
        case ikVirtual:
            return saFolder & mask;
        default:
            return 0;
        }
    }

    bool ItemDisplayName(PCItemIdList item, unsigned flags, TStrRet& name) override
    {
        name.Type = TStrRet::srText;
        const bool parsing = (flags & dnForParsing) != 0;
        switch (ItemKind(item)) {
        case 0:
            name.Text = "Desktop";
            return true;
        case ikHome:
            // For parsing, Home and user folders give their full path; for display, a user folder
            // gives its last part.
            name.Text = parsing ? Roots().Home : "Home";
            return true;
        case ikUserFolder:
            name.Text = parsing ? ItemPayload(item) : NameOf(ItemPayload(item));
            return true;
        case ikComputer:
            name.Text = "Computer";
            return true;
        case ikTrash:
            name.Text = "Trash";
            return true;
        case ikVirtual:
            name.Text = ItemPayload(item);
            return true;
        default:
            return false;
        }
    }

    std::shared_ptr<TShellFolder> BindToItem(PCItemIdList item) override
    {
        TOwnedIdList absolute(ConcatItemIdLists(AbsoluteList(), item));
        const TNamespaceRoots& roots = Roots();
        switch (ItemKind(item)) {
        case ikHome:
            return IsDirectory(roots.Home) ? std::make_shared<TDirectoryFolder>(absolute.get(), roots.Home)
                                           : nullptr;
        case ikUserFolder:
            return IsDirectory(ItemPayload(item))
                       ? std::make_shared<TDirectoryFolder>(absolute.get(), ItemPayload(item))
                       : nullptr;
        case ikTrash:
            // Binds even when the trash folder does not exist yet; enumerating it then gives
            // nullptr.
            return std::make_shared<TDirectoryFolder>(absolute.get(), roots.TrashFiles);
        case ikComputer:
            return std::make_shared<TComputerFolder>(absolute.get());
        case ikVirtual:
            return std::make_shared<TEmptyFolder>(absolute.get());
        default:
            return nullptr;
        }
    }

    int CompareItems(PCItemIdList a, PCItemIdList b) override
    {
        // Orders by DesktopRank, then by name within a rank.
        const int rank = DesktopRank(ItemKind(a)) - DesktopRank(ItemKind(b));
        return rank != 0 ? rank : CompareNames(ItemPayload(a), ItemPayload(b));
    }
};

// Returns the first line for key in the XDG user-dirs file, with quotes removed and $HOME
// replaced. Example: XDG_TEMPLATES_DIR="$HOME/Templates" with home /home/u gives
// /home/u/Templates; a missing file or key gives fallback.
std::string UserDirFromConfig(const char* key, const std::string& home, const std::string& fallback)
{
    QFile file(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               QStringLiteral("/user-dirs.dirs"));
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&file);
        const QString prefix = QString::fromLatin1(key) + QLatin1Char('=');
        while (!in.atEnd()) {
            QString line = in.readLine().trimmed();
            if (!line.startsWith(prefix))
                continue;
            line = line.mid(prefix.size()).remove(QLatin1Char('"'));
            line.replace(QStringLiteral("$HOME"), QString::fromStdString(home));
            return line.toStdString();
        }
    }
    return fallback;
}

} // namespace

// Entries of unknown type that are real folders also pass, because IsLoopingLink is false for
// anything that is not a link.
bool IsFolderEntry(const std::string& dir, const char* name, unsigned char type)
{
    // A link counts when it leads to a folder outside its own ancestors.
    return IsFolderType(dir, name, type) && (type == DT_DIR || !IsLoopingLink(dir, name));
}

// Stops at the first folder entry, so a folder is read only as far as its first subfolder; an
// unreadable folder has none.
bool HasSubfolder(const std::string& dir)
{
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return false;
    bool found = false;
    while (!found) {
        const dirent* e = ::readdir(d);
        if (!e)
            break;
        found = std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0 &&
                IsFolderEntry(dir, e->d_name, e->d_type);
    }
    ::closedir(d);
    return found;
}

TShellFolder::TShellFolder(PCItemIdList absolute) : absolute_(CopyItemIdList(absolute)) {}

// Binds every item but the last and points last at that final item inside the caller's list.
// Example: from the Desktop, the list Computer, mount, docs, a.txt binds down to docs and sets
// last to a.txt; an empty or one-item list returns this folder, and a failed bind gives nullptr.
std::shared_ptr<TShellFolder> TShellFolder::FolderOfLast(PCItemIdList item, PCItemIdList& last)
{
    std::shared_ptr<TShellFolder> folder = shared_from_this();
    last = item;
    while (folder && !IsEmptyItemIdList(item) && !IsEmptyItemIdList(NextItem(item))) {
        TOwnedIdList first(CopyFirstItem(item));
        folder = folder->BindToItem(first.get());
        item = NextItem(item);
        last = item;
    }
    return folder;
}

std::uint32_t TShellFolder::GetAttributesOf(PCItemIdList item, std::uint32_t mask)
{
    PCItemIdList last = nullptr;
    std::shared_ptr<TShellFolder> folder = FolderOfLast(item, last);
    return folder ? folder->ItemAttributes(last, mask) : 0;
}

bool TShellFolder::GetDisplayNameOf(PCItemIdList item, unsigned flags, TStrRet& name)
{
    PCItemIdList last = nullptr;
    std::shared_ptr<TShellFolder> folder = FolderOfLast(item, last);
    // An unbindable path and an item without a name both give false.
    if (!folder || !folder->ItemDisplayName(last, flags, name))
        return false;
    // An offset counts from the start of the list the caller passed.
    if (name.Type == TStrRet::srOffset)
        name.Offset += unsigned(last - item);
    return true;
}

int TShellFolder::CompareIDs(int, PCItemIdList a, PCItemIdList b)
{
    // Empty lists sort first, and two empty lists compare equal.
    if (IsEmptyItemIdList(a) || IsEmptyItemIdList(b))
        return int(!IsEmptyItemIdList(a)) - int(!IsEmptyItemIdList(b));
    TOwnedIdList firstA(CopyFirstItem(a));
    TOwnedIdList firstB(CopyFirstItem(b));
    const int result = CompareItems(firstA.get(), firstB.get());
    // Equal first items go on into the child folder, where an exhausted list compares as empty, so
    // a list that is a prefix of the other sorts first; a child that cannot be bound counts as
    // equal.
    if (result != 0 || (IsEmptyItemIdList(NextItem(a)) && IsEmptyItemIdList(NextItem(b))))
        return result;
    std::shared_ptr<TShellFolder> child = BindToItem(firstA.get());
    return child ? child->CompareIDs(0, NextItem(a), NextItem(b)) : 0;
}

std::shared_ptr<TShellFolder> TShellFolder::BindToObject(PCItemIdList item)
{
    std::shared_ptr<TShellFolder> folder = shared_from_this();
    // Binds each item in turn; the empty list gives this folder, and any failed bind gives
    // nullptr.
    for (PCItemIdList p = item; folder && !IsEmptyItemIdList(p); p = NextItem(p)) {
        TOwnedIdList first(CopyFirstItem(p));
        folder = folder->BindToItem(first.get());
    }
    return folder;
}

PItemIdList TShellFolder::SetNameOf(PCItemIdList, const std::string&, unsigned, std::string& error)
{
    error = "This item cannot be renamed.";
    return nullptr;
}

std::unique_ptr<TShellContextMenu> TShellFolder::GetUIObjectOf(const std::vector<PCItemIdList>& items)
{
    if (items.empty())
        return nullptr;
    // The menu holds a shared pointer to this folder, so the folder lives as long as the menu.
    return std::make_unique<TShellContextMenu>(shared_from_this(), items);
}

TNamespaceRoots SystemNamespaceRoots()
{
    TNamespaceRoots roots;
    roots.Home = NormalPath(QDir::homePath().toStdString());
    const std::string data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
    const std::string config =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString();
    // The files folder of the home trash, under the user data folder as the freedesktop.org trash
    // layout places it.
    roots.TrashFiles = data + "/Trash/files";
    // "/" always comes first, as "File System"; another volume is added only when valid, ready and
    // backed by a /dev/ device.
    roots.Mounts.push_back({"/", "File System"});
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const std::string path = volume.rootPath().toStdString();
        if (path != "/" && volume.isValid() && volume.isReady() && volume.device().startsWith("/dev/"))
            roots.Mounts.push_back({path, volume.displayName().toStdString()});
    }
    const auto location = [](QStandardPaths::StandardLocation which) {
        return NormalPath(QStandardPaths::writableLocation(which).toStdString());
    };
    roots.DesktopDir = location(QStandardPaths::DesktopLocation);
    roots.Documents = location(QStandardPaths::DocumentsLocation);
    roots.UserFolders = {roots.DesktopDir, roots.Documents, location(QStandardPaths::DownloadLocation),
                         location(QStandardPaths::MusicLocation), location(QStandardPaths::PicturesLocation),
                         location(QStandardPaths::MoviesLocation)};
    // Templates come from the user-dirs file, falling back to ~/Templates.
    roots.Templates = NormalPath(UserDirFromConfig("XDG_TEMPLATES_DIR", roots.Home, roots.Home + "/Templates"));
    roots.Fonts = data + "/fonts";
    roots.Applications = location(QStandardPaths::ApplicationsLocation);
    roots.Autostart = config + "/autostart";
    return roots;
}

const TNamespaceRoots& NamespaceRoots() { return Roots(); }

void SetNamespaceRoots(const TNamespaceRoots& roots) { Roots() = roots; }

// Each call builds a new Desktop folder; every one of them reads the same roots.
std::shared_ptr<TShellFolder> GetDesktopFolder() { return std::make_shared<TDesktopFolder>(); }

PItemIdList GetSpecialFolderLocation(int folder)
{
    const TNamespaceRoots& roots = Roots();
    // File-system locations are parsed from the roots through a Desktop folder and give nullptr
    // when their path cannot be parsed; virtual locations are built directly.
    const auto parse = [](const std::string& path) { return GetDesktopFolder()->ParseDisplayName(path); };
    const auto underComputer = [](const char* name) {
        TOwnedIdList computer(MakeItem(ikComputer, ""));
        TOwnedIdList item(MakeItem(ikVirtual, name));
        return ConcatItemIdLists(computer.get(), item.get());
    };
    switch (folder) {
    case sfDesktop:
        // The Desktop is the empty list.
        return AllocItemIdList(2);
    case sfDrives:
        return MakeItem(ikComputer, "");
    case sfBitBucket:
        return MakeItem(ikTrash, "");
    case sfControls:
        return underComputer(kControlPanel);
    case sfPrinters:
        return underComputer(kPrinters);
    case sfNetwork:
        return MakeItem(ikVirtual, kNetwork);
    case sfFavorites:
        return MakeItem(ikVirtual, "Favorites");
    case sfRecent:
        return MakeItem(ikVirtual, "Recent");
    case sfSendTo:
        return MakeItem(ikVirtual, "Send To");
    case sfNetHood:
        return MakeItem(ikVirtual, "Network Shortcuts");
    case sfPersonal:
        return parse(roots.Documents);
    case sfDesktopDirectory:
        return parse(roots.DesktopDir);
    case sfTemplates:
        return parse(roots.Templates);
    case sfFonts:
        return parse(roots.Fonts);
    case sfPrograms:
    case sfStartMenu:
        return parse(roots.Applications);
    case sfStartup:
        return parse(roots.Autostart);
    default:
        return nullptr;
    }
}

// Starts a path from the first item and appends each entry item after it; any other item kind
// gives "". The Trash alone has no path, but an entry in it does: Trash then file x gives
// TrashFiles/x.
std::string GetPathFromIdList(PCItemIdList absolute)
{
    if (IsEmptyItemIdList(absolute))
        return {};
    const TNamespaceRoots& roots = Roots();
    std::string path;
    bool hasPath = false;
    PCItemIdList item = absolute;
    switch (ItemKind(item)) {
    case ikHome:
        path = roots.Home;
        hasPath = true;
        break;
    case ikUserFolder:
        path = ItemPayload(item);
        hasPath = true;
        break;
    case ikTrash:
        path = roots.TrashFiles;
        break;
    case ikComputer:
        // Under Computer, only a mount item can start a path.
        item = NextItem(item);
        if (ItemKind(item) != ikMount)
            return {};
        path = ItemPayload(item);
        hasPath = true;
        break;
    default:
        return {};
    }
    for (item = NextItem(item); !IsEmptyItemIdList(item); item = NextItem(item)) {
        if (ItemKind(item) != ikEntryFolder && ItemKind(item) != ikEntryFile)
            return {};
        path = JoinPath(path, ItemPayload(item));
        hasPath = true;
    }
    return hasPath ? path : std::string();
}

// Example: payload "docs" gives cb = 3 + 4 + 1 = 8, stored as bytes 8 and 0, and two more bytes
// are allocated after the item; a payload longer than 65531 bytes would overflow the size field
// and gives nullptr.
PItemIdList MakeItem(std::uint8_t kind, const std::string& payload)
{
    const std::size_t cb = kPayloadOffset + payload.size() + 1;
    if (cb > 0xFFFF)
        return nullptr;
    PItemIdList list = AllocItemIdList(cb + 2);
    if (!list)
        return nullptr;
    list[0] = static_cast<std::uint8_t>(cb & 0xFF);
    list[1] = static_cast<std::uint8_t>(cb >> 8);
    list[2] = kind;
    std::memcpy(list + kPayloadOffset, payload.data(), payload.size());
    return list;
}

// A size of 2 or less, as in the empty list, reads as kind 0.
std::uint8_t ItemKind(PCItemIdList item) { return ItemSize(item) > 2 ? item[2] : 0; }

std::string ItemPayload(PCItemIdList item)
{
    const std::size_t cb = ItemSize(item);
    if (cb <= kPayloadOffset)
        return {};
    const char* text = reinterpret_cast<const char*>(item) + kPayloadOffset;
    // strnlen bounds the read to the item, so a payload without a NUL stops at the item's end.
    return std::string(text, ::strnlen(text, cb - kPayloadOffset));
}

} // namespace lumeno
