/*
 * Builds a TFileStamp from stat data: the size only for regular files, the modification and change
 * times to the nanosecond, and the device and inode. The path overload returns the default stamp,
 * with Size -1, when stat fails.
 */
#include "platform/file_stamp.h"

#include <sys/stat.h>

namespace lumeno {

TFileStamp FileStampOf(const struct stat& Status)
{
    return {.Size = S_ISREG(Status.st_mode) ? Status.st_size : 0,
            .Time = Status.st_mtim.tv_sec,
            .TimeNs = Status.st_mtim.tv_nsec,
            .ChangeTime = Status.st_ctim.tv_sec,
            .ChangeTimeNs = Status.st_ctim.tv_nsec,
            .Device = Status.st_dev,
            .Inode = Status.st_ino};
}

TFileStamp FileStampOf(const std::string& Path)
{
    struct stat st {};
    if (::stat(Path.c_str(), &st) != 0)
        return {};
    return FileStampOf(st);
}

} // namespace lumeno
