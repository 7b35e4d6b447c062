#include "platform/move_no_replace.h"

#include "platform/absolute_path.h"
#include "platform/extended_attributes.h"
#include "platform/fd.h"
#include "platform/file_stamp.h"
#include "platform/regular_file.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace lumeno {

namespace {

bool Exists(const std::string& Path)
{
    struct stat st {};
    return ::lstat(Path.c_str(), &st) == 0;
}

int CopyData(int In, int Out)
{
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t got = ::read(In, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            return 0;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(Out, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            done += put;
        }
    }
}

} // namespace

int RenameNoReplace(const std::string& From, const std::string& To)
{
    if (!AreAbsolutePaths(From, To))
        return EINVAL;
    if (::syscall(SYS_renameat2, AT_FDCWD, From.c_str(), AT_FDCWD, To.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // The file system cannot refuse a replacement itself.
    if (::link(From.c_str(), To.c_str()) == 0) {
        if (::unlink(From.c_str()) == 0)
            return 0;
        const int error = errno;
        ::unlink(To.c_str());
        return error;
    }
    if (errno == EEXIST || errno == EXDEV || errno == ENOENT)
        return errno;
    if (Exists(To))
        return EEXIST;
    return std::rename(From.c_str(), To.c_str()) == 0 ? 0 : errno;
}

namespace {

// What a copy takes over from its source besides mode and times.
int CarryAttributes(int In, int Out, bool Move)
{
    // A rename keeps the ACL and user attributes; a copy gets its folder's.
    if (!Move)
        return 0;
    errno = 0;
    if (CarryAclAndUserAttributes(In, Out, TNewPlace::OtherFileSystem))
        return 0;
    return errno != 0 ? errno : EPERM;
}

// Copies From, opened as it is judged, into a new file To; a move's copy
// carries what a rename would keep, and its source goes once the copy is
// whole.
int CopyOrMove(const std::string& From, const std::string& To, bool Move)
{
    if (!AreAbsolutePaths(From, To))
        return EINVAL;
    TFd in(OpenRegularFile(From, O_RDONLY));
    struct stat st {};
    if (in.Get() < 0 || ::fstat(in.Get(), &st) != 0)
        return errno;
    // Private until it is whole and has its mode: user attributes need a
    // file the owner may write.
    TFd out(::open(To.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.Get() < 0)
        return errno;
    int error = CopyData(in.Get(), out.Get());
    if (error == 0)
        error = CarryAttributes(in.Get(), out.Get(), Move);
    if (error == 0)
        error = KeepModeAndTimes(st, out.Get());
    if (error == 0 && ::fsync(out.Get()) != 0)
        error = errno;
    // A source still being written gives a copy of no one moment of it.
    struct stat written {};
    if (error == 0 && ::fstat(out.Get(), &written) == 0 && written.st_size != st.st_size)
        error = EBUSY;
    if (out.Close() != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(To.c_str());
        return error;
    }
    return Move ? RemoveCopiedSource(From, st, To) : 0;
}

} // namespace

int CopyFileNoReplace(const std::string& From, const std::string& To)
{
    return CopyOrMove(From, To, false);
}

int KeepModeAndTimes(const struct stat& Source, int To)
{
    // Before the mode, which a change of owner would strip of set-id bits.
    if (::fchown(To, Source.st_uid, Source.st_gid) != 0 && errno != EPERM)
        return errno;
    const struct timespec times[2] = {Source.st_atim, Source.st_mtim};
    if (::fchmod(To, Source.st_mode & 07777) != 0 || ::futimens(To, times) != 0)
        return errno;
    return 0;
}

int RemoveCopiedSource(const std::string& From, const struct stat& Before, const std::string& To)
{
    // A file still being written (a camera, a download) must not lose what
    // arrived during the copy.
    struct stat now {};
    if (::stat(From.c_str(), &now) != 0)
        return errno;
    if (!FileStampOf(now).SameContents(FileStampOf(Before)))
        return EBUSY;
    if (::unlink(From.c_str()) == 0)
        return 0;
    const int error = errno;
    ::unlink(To.c_str());
    return error;
}

int MoveFileByCopy(const std::string& From, const std::string& To)
{
    return CopyOrMove(From, To, true);
}

int MoveFileNoReplace(const std::string& From, const std::string& To)
{
    const int error = RenameNoReplace(From, To);
    return error == EXDEV ? MoveFileByCopy(From, To) : error;
}

} // namespace lumeno
