#pragma once
// A file named by an absolute path, reached by one walk that judges every
// symbolic link on its way and then holds the file's folder open: whatever
// is done to the file afterwards is done relative to that folder, so a
// folder or link swapped in meanwhile cannot steer it elsewhere.

#include "platform/fd.h"

#include <functional>
#include <string>
#include <sys/stat.h>

namespace lumeno {

class TFolderEntry {
public:
    // Walks to the file the path names after following its links, so that a
    // save replaces a link's target rather than the link; a dangling link
    // names the file to create. In a shared folder (sticky and writable by
    // all, as /tmp) only a link of the user or of the folder's owner is
    // followed, whatever the kernel's setting, so another user cannot point
    // the walk at the user's files. 0 or an errno value: EACCES for a link
    // refused so, ELOOP for a loop of links.
    int Walk(const std::string& path);

    int Folder() const { return folder_.Get(); }
    const std::string& Name() const { return name_; }
    bool Exists() const { return file_.Get() >= 0; }
    // The file as the walk found it; valid when it exists.
    const struct stat& Stat() const { return stat_; }

    // Whether the kernel's rule for shared folders keeps the user from
    // writing the file: there only the user's own files and the folder
    // owner's are written, so another user cannot lay out a file to
    // receive the user's data.
    bool WriteRefused() const;

    // Opens the file the walk found (never a link, never another file put
    // at its name since); -1 with errno set.
    int Open(int flags) const;

    // Opens a file without a name in the folder (O_TMPFILE); -1 with errno
    // set, EOPNOTSUPP where the file system has none.
    int OpenUnnamed(mode_t mode) const;
    // Gives a file opened by OpenUnnamed a name in the folder, never
    // replacing one: 0 or an errno value.
    int LinkUnnamed(int fd, const std::string& name) const;
    // Claims a free name beside the file, the file's name with the tag and
    // a random number: claim returns 0 when it took the name, EEXIST when
    // the name is taken. The name, or empty with errno set.
    std::string ClaimNameBeside(const std::string& tag, const std::function<int(const std::string&)>& claim) const;

private:
    TFd folder_ {-1};
    TFd file_ {-1};
    std::string name_;
    struct stat stat_ {};
    struct stat folderStat_ {};
};

} // namespace lumeno
