#pragma once
// Deleting files as the "Deletions" setting says, with the messages and the
// question of every window that deletes files, and what its list selects
// afterwards.

#include <functional>
#include <string>
#include <vector>

namespace lumeno {

// Mode 1 deletes the file for good; any other mode moves it to the trash.
// When the trash refuses a file that is still there, the user reads the
// trash's reason and chooses whether to delete it for good instead (No
// unless chosen), as desktop file managers offer. Every failure is told.
// True when the file is gone.
bool DeleteFileAsSet(const std::string& Path, int DeleteMode);

// What a list selects once its selected files were deleted: the files the
// user still has (a refusal, a No), else the item that followed them. With
// neither, no file is current any more.
struct TAfterDeletion {
    std::vector<std::string> Kept;
    std::string Next;
};

// Deletes the selected files of a list of Folder's files one by one, as
// DeleteFileAsSet does; Deleting hears of each path first. Captions are the
// list's in its order, Selected their flags.
TAfterDeletion DeleteListedFiles(const std::string& Folder, const std::vector<std::string>& Captions,
                                 const std::vector<bool>& Selected, int DeleteMode,
                                 const std::function<void(const std::string& Path)>& Deleting);

} // namespace lumeno
