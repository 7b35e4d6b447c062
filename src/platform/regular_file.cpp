/*
 * Checks and opens regular files: OpenRegularFile opens first, then judges the opened descriptor
 * with fstat, and NameOfOpenFile gives a proc path reaching that same descriptor.
 */
#include "platform/regular_file.h"

#include "platform/fd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace lumeno {

bool IsRegularFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int OpenRegularFile(const std::string& path, int flags, mode_t mode)
{
    // Non-blocking for open() alone: a pipe would wait there for its other end.
    TFd fd(::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode));
    struct stat st {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0)
        return -1;
    // A pipe, device or directory that open() returned without waiting is refused here, with errno
    // EINVAL.
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return -1;
    }
    // Clearing O_NONBLOCK after the check makes later reads block as usual.
    if (::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK) != 0)
        return -1;
    return fd.Release();
}

std::string NameOfOpenFile(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

} // namespace lumeno
