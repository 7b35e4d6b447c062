#pragma once
// Only regular files are opened for reading: a pipe makes open() wait for a
// writer and a device may never end. The check judges the file that was
// opened, never the name a second time, so nothing put in the file's place
// between the two is read.

#include <string>
#include <sys/types.h>

namespace lumeno {

// Whether the path names a regular file (after links), for sorting names;
// to read the file, open it with OpenRegularFile.
bool IsRegularFile(const std::string& path);

// Opens the path (after links) with the open() flags and mode when it names
// a regular file: a descriptor that blocks as usual, or -1 with errno set
// (EINVAL for anything else).
int OpenRegularFile(const std::string& path, int flags, mode_t mode = 0);

// A name under which a library that opens files only by name reaches the
// very file the descriptor holds.
std::string NameOfOpenFile(int fd);

} // namespace lumeno
