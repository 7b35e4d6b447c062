#pragma once
// The recycle bin: the freedesktop trash of the user, the one road to it for
// the whole program.

#include <string>

namespace lumeno {

// Moves a file or folder to the trash; false when it could not be moved (the
// item then stays where it was), also for a relative path. Reason, when
// given, receives the trash's own words for a refusal (a folder on a system
// mount such as tmpfs has no trash; a very long name fits no trash record).
bool MoveFileToTrash(const std::string& path, std::string* reason = nullptr);

// The user's delete command for an item: to the trash. When the trash
// refuses an item that is still there, the user reads the trash's reason
// and chooses whether to delete it for good instead (No unless chosen), as
// desktop file managers offer; a folder then goes with all it holds. Every
// failure is told. True when the item is gone.
bool DeleteToTrash(const std::string& path);

// Whether anything, a dangling link too, is at the path.
bool ItemExists(const std::string& path);

} // namespace lumeno
