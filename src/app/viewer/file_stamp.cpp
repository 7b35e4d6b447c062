/*
 * Reads a path's stat data into a TFileStamp, so a stamp taken later can be compared field by
 * field with an earlier one.
 */
#include "app/viewer/file_stamp.h"

#include <sys/stat.h>

namespace lumeno {

TFileStamp FileStampOf(const std::string& Path)
{
    struct stat st {};
    // A failed stat returns the default stamp, whose Size is -1.
    if (::stat(Path.c_str(), &st) != 0)
        return {};
    // Size is kept only for regular files; other kinds report 0, while times with their nanosecond
    // parts, device and inode are taken for any kind.
    return {.Size = S_ISREG(st.st_mode) ? st.st_size : 0,
            .Time = st.st_mtim.tv_sec,
            .TimeNs = st.st_mtim.tv_nsec,
            .ChangeTime = st.st_ctim.tv_sec,
            .ChangeTimeNs = st.st_ctim.tv_nsec,
            .Device = st.st_dev,
            .Inode = st.st_ino};
}

} // namespace lumeno
