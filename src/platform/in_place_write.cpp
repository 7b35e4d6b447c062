/*
 * Rewrites a file's bytes through its own descriptor while stop signals are held back. It first
 * copies the current bytes into an unnamed backup and links that backup under a name beside the
 * file where it can. It then copies the new bytes over the target and removes the backup's name.
 * If the new bytes cannot be written, the backup is copied back before EWriteError is raised.
 */
#include "platform/in_place_write.h"

#include "platform/exception.h"
#include "platform/fd.h"
#include "platform/stop_signals_blocked.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace lumeno {

namespace {

// Copies all of from into to from offset 0, cuts to to that length and
// flushes it to disk. False with errno set on failure.
bool Overwrite(int from, int to)
{
    std::vector<char> chunk(1 << 20);
    off_t pos = 0;
    for (;;) {
        // pread and pwrite use explicit offsets, so neither descriptor's file position matters or
        // moves.
        const ssize_t n = ::pread(from, chunk.data(), chunk.size(), pos);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        // A write may take only part of the chunk, so it loops until the whole chunk is written.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::pwrite(to, chunk.data() + done, static_cast<std::size_t>(n - done), pos + done);
            if (w < 0)
                return false;
            done += w;
        }
        pos += n;
    }
    // Truncating to the bytes copied means shorter new contents leave no tail of the old ones.
    return ::ftruncate(to, pos) == 0 && ::fsync(to) == 0;
}

} // namespace

int OpenAnonymousTempFile()
{
    std::error_code error;
    const std::string folder = std::filesystem::temp_directory_path(error).string();
    // Falls back to /tmp when the system's temporary folder cannot be found.
    return ::open(error ? "/tmp" : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}

void ReplaceContentInPlace(int contentFd, int target, const TFolderEntry& entry, const std::string& nameForErrors)
{
    const TStopSignalsBlocked stopsWait;
    TFd backup(entry.OpenUnnamed(0600));
    // The backup goes in the file's own folder first, and otherwise in the system's temporary
    // folder.
    if (backup.Get() < 0)
        backup = TFd(OpenAnonymousTempFile());
    if (backup.Get() < 0 || !Overwrite(target, backup.Get()))
        RaiseCannotWrite(nameForErrors, errno);
    // If no name can be claimed, kept is empty and the backup exists only through its descriptor.
    const std::string kept = entry.ClaimNameBeside(
        ".lumeno-old-", [&](const std::string& name) { return entry.LinkUnnamed(backup.Get(), name); });
    const auto forget = [&] {
        if (!kept.empty())
            ::unlinkat(entry.Folder(), kept.c_str(), 0);
    };
    if (Overwrite(contentFd, target)) {
        forget();
        return;
    }
    // Saves the first error, since the restore attempt may change errno.
    const int err = errno;
    // The backup's name is removed only when the restore succeeded; otherwise it stays beside the
    // file.
    if (Overwrite(backup.Get(), target))
        forget();
    RaiseCannotWrite(nameForErrors, err);
}

} // namespace lumeno
