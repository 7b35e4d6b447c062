/*
 * Shows or runs shell commands for items given either as id lists or as a path. ItemMenuForPath
 * turns a path, whose last part may be a wildcard pattern, into item ids under their parent
 * folder. ItemMenuForItems then asks that folder for a TShellContextMenu and shows its popup, runs
 * its default verb or invokes a named verb. Menu command ids are verb indices shifted by
 * kFirstCommand, and a tracker installed with SetMenuTracker replaces QMenu::exec.
 */
#include "platform/qt/shell/item_prop.h"

#include "platform/path_text.h"
#include "platform/qt/shell/shell_context_menu.h"
#include "platform/qt/shell/shell_namespace.h"
#include "platform/qt/wait_cursor.h"

#include <QAction>
#include <QMenu>

#include <dirent.h>
#include <fnmatch.h>

namespace lumeno {

namespace {

// Ids start at 1 so that 0, which data().toInt() gives when there is no action, never names a
// verb.
constexpr int kFirstCommand = 1;
constexpr int kLastCommand = 32767;

TMenuTracker& Tracker()
{
    static TMenuTracker tracker;
    return tracker;
}

// Uses the installed tracker when one is set, otherwise shows the menu modally at point.
QAction* Track(QMenu& menu, const QPoint& point)
{
    return Tracker() ? Tracker()(menu, point) : menu.exec(point);
}

bool RunContextMenu(TShellContextMenu& menuObject, const QPoint& point, QWidget* owner)
{
    QMenu menu(owner);
    menuObject.QueryContextMenu(menu, kFirstCommand, kLastCommand, cmfExplore);
    QAction* chosen = Track(menu, point);
    // A dismissed menu gives null and id 0, which runs nothing.
    const int id = chosen ? chosen->data().toInt() : 0;
    return id != 0 && menuObject.InvokeCommand(id - kFirstCommand, owner);
}

bool RunDefaultVerb(TShellContextMenu& menuObject, QWidget* owner)
{
    QMenu menu(owner);
    menuObject.QueryContextMenu(menu, kFirstCommand, kLastCommand, cmfDefaultOnly);
    // The menu is never shown: the default action, which QueryContextMenu sets on Open, is run
    // directly, and a selection that does not offer Open gives false.
    QAction* chosen = menu.defaultAction();
    return chosen && menuObject.InvokeCommand(chosen->data().toInt() - kFirstCommand, owner);
}

// FNM_PERIOD keeps a pattern such as "*.txt" from matching a hidden name like ".a.txt"; an
// unreadable folder gives no names.
std::vector<std::string> MatchingNames(const std::string& dir, const std::string& pattern)
{
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return names;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != ".." && ::fnmatch(pattern.c_str(), name.c_str(), FNM_PERIOD) == 0)
            names.push_back(name);
    }
    ::closedir(d);
    return names;
}

} // namespace

bool ItemMenuForItems(TShellFolder& folder, const std::vector<PCItemIdList>& items, const QPoint& point,
                      QWidget* owner, int kind, const std::string& verb, std::uint32_t attributes,
                      const std::function<void()>& onRename)
{
    std::unique_ptr<TShellContextMenu> menuObject = folder.GetUIObjectOf(items);
    if (!menuObject)
        return false;
    menuObject->OnRename = onRename;
    switch (kind) {
    case imkContextMenu:
        return RunContextMenu(*menuObject, point, owner);
    case imkProperties:
        // Properties run only when the caller's attributes say the item has a property sheet.
        return (attributes & saHasPropSheet) && menuObject->InvokeVerb("properties", owner);
    case imkDefaultVerb:
        return RunDefaultVerb(*menuObject, owner);
    case imkNamedVerb:
        return menuObject->InvokeVerb(verb, owner);
    default:
        return false;
    }
}

bool ItemMenuForPath(const std::string& path, const QPoint& point, QWidget* owner, int kind,
                     const std::string& verb)
{
    TWaitCursor wait;
    std::shared_ptr<TShellFolder> desktop = GetDesktopFolder();
    const std::string dir = FolderOf(path);
    const std::string name = NameOf(path);

    std::shared_ptr<TShellFolder> folder;
    std::vector<TOwnedIdList> owned;
    // A name part means the item lives in dir, so the folder for dir is bound first and each name
    // is parsed inside it.
    if (!name.empty()) {
        TOwnedIdList dirList(desktop->ParseDisplayName(dir));
        folder = dirList ? desktop->BindToObject(dirList.get()) : nullptr;
        if (!folder)
            return false;
        const bool wildcards = name.find_first_of("*?") != std::string::npos;
        // Names that fail to parse are skipped, so a pattern matching three files, one of which
        // has vanished, yields two items.
        for (const std::string& each : wildcards ? MatchingNames(dir, name) : std::vector<std::string>{name})
            if (PItemIdList item = folder->ParseDisplayName(each))
                owned.emplace_back(item);
    }
    // A pattern that matched nothing fails here instead of falling back to parsing the whole path.
    if (owned.empty() && !name.empty() && name.find_first_of("*?") != std::string::npos)
        return false;
    if (owned.empty()) {
        // A folder that has no name in its parent (the root) is an item of
        // the Desktop.
        folder = desktop;
        if (PItemIdList item = desktop->ParseDisplayName(path))
            owned.emplace_back(item);
        else
            return false;
    }
    std::vector<PCItemIdList> items;
    for (const TOwnedIdList& item : owned)
        items.push_back(item.get());
    // Attributes come from the first item only.
    const std::uint32_t attributes = folder->GetAttributesOf(items.front(), saHasPropSheet);
    return ItemMenuForItems(*folder, items, point, owner, kind, verb, attributes);
}

void SetMenuTracker(TMenuTracker tracker) { Tracker() = std::move(tracker); }

} // namespace lumeno
