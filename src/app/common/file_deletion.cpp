/*
 * Deletes files for good or to the trash by a mode number, and deletes the selected entries of a
 * listed folder one by one, reporting which names remain and which entry becomes current.
 */
#include "app/common/file_deletion.h"

#include "app/common/file_list.h"
#include "app/common/file_operations.h"
#include "platform/dialogs.h"
#include "platform/path_text.h"
#include "platform/qt/shell/trash.h"

namespace lumeno {

namespace {

bool DeleteForGood(const std::string& Path)
{
    // A failed removal is reported to the user with its path, so callers need only the boolean.
    if (RemoveFile(Path))
        return true;
    ShowMessage("Error deleting " + Path);
    return false;
}

} // namespace

bool DeleteFileAsSet(const std::string& Path, int DeleteMode)
{
    return DeleteMode == 1 ? DeleteForGood(Path) : DeleteToTrash(Path);
}

TAfterDeletion DeleteListedFiles(const std::string& Folder, const std::vector<std::string>& Captions,
                                 const std::vector<bool>& Selected, int DeleteMode,
                                 const std::function<void(const std::string& Path)>& Deleting)
{
    TAfterDeletion after;
    // Stops at the shorter of the two lists; surplus captions or flags are ignored.
    for (std::size_t i = 0; i < Captions.size() && i < Selected.size(); ++i) {
        if (!Selected[i])
            continue;
        const std::string path = JoinPath(Folder, Captions[i]);
        if (Deleting)
            Deleting(path);
        // A file that failed to go may have gone all the same.
        if (!DeleteFileAsSet(path, DeleteMode) && ItemExists(path))
            after.Kept.push_back(Captions[i]);
    }
    const int next = DeleteSuccessor(Selected);
    // Next is filled only when every selected file went; any kept name takes precedence over it.
    if (after.Kept.empty() && next >= 0)
        after.Next = Captions[std::size_t(next)];
    return after;
}

} // namespace lumeno
