#pragma once
// Rewriting a file through its own inode, for files a rename must not
// replace (hard links, files in folders that cannot take a new file, files
// whose owner or attributes a new file could not keep).

#include "platform/folder_entry.h"

#include <string>

namespace lumeno {

// A read-write file with no name in the system's temporary folder, or -1
// with errno set.
int OpenAnonymousTempFile();

// Replaces the contents of target, the file of entry open for reading and
// writing, with the contents of contentFd (read from its beginning). Until
// the new bytes are on the disk the old ones are kept under a name beside
// the file, where its folder takes one, so that not even a crash loses
// them; they are put back when the new ones cannot be written in full.
// SIGTERM, SIGHUP and SIGINT wait until the file is whole. Raises
// EWriteError naming nameForErrors.
void ReplaceContentInPlace(int contentFd, int target, const TFolderEntry& entry, const std::string& nameForErrors);

} // namespace lumeno
