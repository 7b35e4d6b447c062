#include "platform/qt/shell/trash.h"

#include "platform/absolute_path.h"
#include "platform/dialogs.h"

// Before Qt's headers, whose "signals" keyword GIO uses as a name.
#include <gio/gio.h>

#include "platform/qt/normal_cursor.h"

#include <filesystem>
#include <memory>
#include <sys/stat.h>

namespace lumeno {

namespace {

struct TObjectUnref {
    void operator()(gpointer Object) const { g_object_unref(Object); }
};

// A link is removed, never what it points at.
bool RemoveForGood(const std::string& path)
{
    std::error_code error;
    if (std::filesystem::is_directory(std::filesystem::symlink_status(path, error)))
        return std::filesystem::remove_all(path, error) != static_cast<std::uintmax_t>(-1) && !error;
    return std::filesystem::remove(path, error) && !error;
}

} // namespace

bool MoveFileToTrash(const std::string& path, std::string* reason)
{
    if (!IsAbsolutePath(path)) {
        if (reason)
            *reason = "Not an absolute path";
        return false;
    }
    // GIO's local trash gives up on a name or an info folder it cannot use,
    // where Qt 6.4's moveToTrash tries new names forever. The local file
    // system, not GVfs: no daemon is asked.
    const std::unique_ptr<GFile, TObjectUnref> file(g_vfs_get_file_for_path(g_vfs_get_local(), path.c_str()));
    GError* error = nullptr;
    const bool trashed = g_file_trash(file.get(), nullptr, &error);
    if (error && reason)
        *reason = error->message;
    g_clear_error(&error);
    return trashed;
}

bool DeleteToTrash(const std::string& path)
{
    std::string reason;
    if (MoveFileToTrash(path, &reason))
        return true;
    const std::string refusal = "Error moving " + path + " to recycle bin: " + reason;
    if (!IsAbsolutePath(path) || !ItemExists(path)) {
        ShowMessage(refusal);
        return false;
    }
    const TNormalCursor normal;
    const std::string question = refusal + "\n\nPermanently delete it from your disk (can not be restored)?";
    if (Dialogs().Show({"", question, TMsgDlgType::mtConfirmation, mbYesNo, mrNo}) != mrYes)
        return false;
    if (RemoveForGood(path))
        return true;
    ShowMessage("Error deleting " + path);
    return false;
}

bool ItemExists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace lumeno
