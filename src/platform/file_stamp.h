#pragma once
// A file's identity, size and times: what was read or copied of a file
// earlier still stands for it while its stamp has not changed since. The
// change time is in it because a copy can carry over an old modification
// time, and no program can set the change time.

#include <cstdint>
#include <string>

struct stat;

namespace lumeno {

struct TFileStamp {
    std::int64_t Size = -1;
    std::int64_t Time = 0;
    std::int64_t TimeNs = 0;
    std::int64_t ChangeTime = 0;
    std::int64_t ChangeTimeNs = 0;
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    bool operator==(const TFileStamp&) const = default;
    // The same file with the same bytes, as far as its size and modification
    // time tell; a change of its mode, owner or attributes does not count.
    bool SameContents(const TFileStamp& Other) const
    {
        return Device == Other.Device && Inode == Other.Inode && Size == Other.Size && Time == Other.Time &&
               TimeNs == Other.TimeNs;
    }
};

// The stamp a file's stat records; Size 0 for what is not a regular file.
TFileStamp FileStampOf(const struct stat& Status);
// The stamp of Path now; Size -1 when it cannot be read.
TFileStamp FileStampOf(const std::string& Path);

} // namespace lumeno
