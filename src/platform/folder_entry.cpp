/*
 * Walks an absolute path one name at a time with O_PATH descriptors, resolving symbolic links
 * itself from a stack of names still to walk. This lets it refuse links in shared folders and stop
 * after 40 links. Walk leaves the folder's descriptor and stat, the last name, and the file's
 * descriptor and stat when the file exists. Open, OpenUnnamed, LinkUnnamed and ClaimNameBeside
 * then all act relative to that folder, so each needs a successful Walk first. Open also rechecks
 * the device and inode against what Walk saw.
 */
#include "platform/folder_entry.h"

#include "platform/absolute_path.h"
#include "platform/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <random>
#include <unistd.h>
#include <vector>

namespace lumeno {

namespace {

// Links followed before a chain counts as a loop, as the kernel counts.
constexpr int kMaxLinks = 40;

bool IsShared(const struct stat& folder)
{
    // Both the sticky bit and write-for-others must be set, as in mode 1777.
    constexpr mode_t kShared = S_ISVTX | S_IWOTH;
    return (folder.st_mode & kShared) == kShared;
}

bool OwnedByUserOrFolderOwner(const struct stat& st, const struct stat& folder)
{
    return st.st_uid == ::geteuid() || st.st_uid == folder.st_uid;
}

// Puts the names of a path on the stack of names still to walk, its first
// name on top.
void PushNames(std::vector<std::string>& rest, const std::string& path)
{
    std::vector<std::string> names;
    // Splits on '/', dropping empty names and "." but keeping ".." as a name; "/a//./b" gives a
    // and b. The <= bound lets the last piece be read, and the loop ends once at passes the end.
    for (std::size_t at = 0; at <= path.size();) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        const std::string name = path.substr(at, end - at);
        if (!name.empty() && name != ".")
            names.push_back(name);
        at = end + 1;
    }
    // Pushed reversed, so the path's first name is at the back and is popped first.
    rest.insert(rest.end(), names.rbegin(), names.rend());
}

// The body of a link, read from the very link that was judged.
int ReadLink(int link, std::string& body)
{
    std::vector<char> buffer(PATH_MAX);
    // An empty path makes readlinkat read the link that the descriptor itself refers to, not a
    // name looked up again.
    const ssize_t n = ::readlinkat(link, "", buffer.data(), buffer.size());
    if (n < 0)
        return errno;
    // A full buffer may mean the body was cut short, so it is refused.
    if (static_cast<std::size_t>(n) == buffer.size())
        return ENAMETOOLONG;
    body.assign(buffer.data(), static_cast<std::size_t>(n));
    return body.empty() ? ENOENT : 0;
}

TFd OpenRoot() { return TFd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)); }

} // namespace

int TFolderEntry::Walk(const std::string& path)
{
    if (!IsAbsolutePath(path))
        return EINVAL;
    // A trailing slash names a folder, and only a file can be the result.
    if (path.back() == '/')
        return EISDIR;
    std::vector<std::string> rest;
    PushNames(rest, path);
    folder_ = OpenRoot();
    // Clears any earlier result, so Exists stays false until this walk finds a file.
    file_ = TFd(-1);
    for (int links = 0;;) {
        // Catches a failed open of the root, both at the start and after an absolute link body.
        if (folder_.Get() < 0)
            return errno;
        // The names ran out while standing on a folder, for example through a link whose body is
        // just "/".
        if (rest.empty())
            return EISDIR;
        name_ = rest.back();
        rest.pop_back();
        // O_NOFOLLOW with O_PATH opens a link itself, so the walk can judge it before following
        // it.
        TFd next(::openat(folder_.Get(), name_.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat st {};
        if (next.Get() < 0 || ::fstat(next.Get(), &st) != 0) {
            const int error = errno;
            // Only a missing last name is accepted: the result is 0 with Exists false, which also
            // covers a dangling link's target.
            if (error != ENOENT || !rest.empty())
                return error;
            return ::fstat(folder_.Get(), &folderStat_) == 0 ? 0 : errno;
        }
        if (S_ISLNK(st.st_mode)) {
            struct stat folder {};
            // Each followed link counts, so the 41st gives ELOOP.
            if (++links > kMaxLinks)
                return ELOOP;
            if (::fstat(folder_.Get(), &folder) != 0)
                return errno;
            if (IsShared(folder) && !OwnedByUserOrFolderOwner(st, folder))
                return EACCES;
            std::string body;
            if (const int error = ReadLink(next.Get(), body))
                return error;
            // An absolute body restarts at the root; a relative one goes on from the current
            // folder. Either way its names go on top of the stack.
            if (body.front() == '/')
                folder_ = OpenRoot();
            PushNames(rest, body);
            continue;
        }
        if (rest.empty()) {
            stat_ = st;
            file_ = std::move(next);
            // The folder's stat is kept for WriteRefused.
            return ::fstat(folder_.Get(), &folderStat_) == 0 ? 0 : errno;
        }
        // A name before the last one must be a folder.
        if (!S_ISDIR(st.st_mode))
            return ENOTDIR;
        folder_ = std::move(next);
    }
}

bool TFolderEntry::WriteRefused() const
{
    // Only regular files and FIFOs fall under the shared-folder rule here.
    return Exists() && (S_ISREG(stat_.st_mode) || S_ISFIFO(stat_.st_mode)) && IsShared(folderStat_) &&
           !OwnedByUserOrFolderOwner(stat_, folderStat_);
}

int TFolderEntry::Open(int flags) const
{
    // Non-blocking for open() alone, should a pipe have taken the name.
    TFd fd(::openat(folder_.Get(), name_.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0)
        return -1;
    // Succeeds only when the walk found a file and the file opened now has the same device and
    // inode; otherwise errno is EAGAIN.
    if (!Exists() || st.st_dev != stat_.st_dev || st.st_ino != stat_.st_ino) {
        errno = EAGAIN;
        return -1;
    }
    // Clears O_NONBLOCK after the open, so later reads and writes block as usual.
    if (::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK) != 0)
        return -1;
    return fd.Release();
}

int TFolderEntry::OpenUnnamed(mode_t mode) const
{
    const int fd = ::openat(folder_.Get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    // Kernels before O_TMPFILE see a folder opened for writing.
    if (fd < 0 && errno == EISDIR)
        errno = EOPNOTSUPP;
    return fd;
}

int TFolderEntry::LinkUnnamed(int fd, const std::string& name) const
{
    const std::string self = NameOfOpenFile(fd);
    // First links through the name NameOfOpenFile gives, following it to the file; only on ENOENT
    // does it fall back to AT_EMPTY_PATH.
    if (::linkat(AT_FDCWD, self.c_str(), folder_.Get(), name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (errno != ENOENT)
        return errno;
    // Without /proc, as only root may.
    return ::linkat(fd, "", folder_.Get(), name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

std::string TFolderEntry::ClaimNameBeside(const std::string& tag,
                                          const std::function<int(const std::string&)>& claim) const
{
    // Room for the tag and the number in the longest name a folder takes.
    const std::string stem = name_.substr(0, NAME_MAX - tag.size() - 9);
    std::random_device random;
    int error = EEXIST;
    // Up to 100 attempts, stopping at the first result other than EEXIST; on failure errno holds
    // the last result.
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        const std::string name = stem + tag + std::to_string(random() % 1000000000u);
        error = claim(name);
        if (error == 0)
            return name;
    }
    errno = error;
    return {};
}

} // namespace lumeno
