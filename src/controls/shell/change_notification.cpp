/*
 * Watches a folder, and optionally every folder below it, with Linux inotify, and tells a waiting
 * caller whether anything matching its filter changed. The constructor opens a nonblocking
 * descriptor and adds the watches. Wait polls that descriptor together with an optional stop
 * descriptor, ReadEvents drains the queued events, and Classify decides for each event whether it
 * matches. When the filter asks for attributes, size, write time or security, status_ keeps a
 * status snapshot per watched folder, so modify and attribute events are compared with the last
 * known stat. A root failure recorded in error_ makes every later Wait fail.
 */
#include "controls/shell/change_notification.h"

#include "platform/path_text.h"

#include <cerrno>
#include <chrono>
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumeno {

namespace {

// Covers entry creation, removal and renames, metadata and content writes, and the folder's own
// deletion or move. IN_ONLYDIR rejects non-folders and IN_DONT_FOLLOW refuses to follow a symbolic
// link.
constexpr std::uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                                     IN_MODIFY | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF |
                                     IN_ONLYDIR | IN_DONT_FOLLOW;

bool IsRealDirectory(const std::string& path)
{
    struct stat st {};
    // Uses lstat, so a symbolic link to a folder does not count as a folder and the subtree walk
    // never descends through links.
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

TChangeNotification::TChangeNotification(const std::string& path, bool subtree, unsigned filter)
    : subtree_(subtree), filter_(filter)
{
    // Nonblocking, so ReadEvents can read until the queue is empty and then stop instead of
    // blocking.
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    // The watched folder itself may be a symbolic link; only folders below
    // it are never followed.
    if (!AddWatch(path, true))
        return;
    if (subtree_)
        AddSubtree(path);
}

TChangeNotification::~TChangeNotification()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool TChangeNotification::NeedsStatus() const
{
    return (filter_ & (cnAttributes | cnSize | cnLastWrite | cnSecurity)) != 0;
}

bool TChangeNotification::AddWatch(const std::string& dir, bool root)
{
    const std::uint32_t mask = root ? (kWatchMask & ~IN_DONT_FOLLOW) : kWatchMask;
    const int wd = ::inotify_add_watch(fd_, dir.c_str(), mask);
    if (wd < 0) {
        // Only a root failure makes the whole watcher fail; a subfolder that cannot be watched is
        // simply left out.
        if (root)
            error_ = errno;
        return false;
    }
    if (root)
        rootWd_ = wd;
    // Events carry only the watch descriptor, so this map ties each one back to its folder path.
    dirs_[wd] = dir;
    if (!NeedsStatus())
        return true;
    // Snapshots every entry so the first modify or attribute event afterwards has a previous
    // status to compare with; clear drops stale records when a folder is watched again.
    TFolderStatus& folder = status_[dir];
    folder.clear();
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..")
                StatusChange(dir, name);
        }
        ::closedir(d);
    }
    return true;
}

void TChangeNotification::AddSubtree(const std::string& dir)
{
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string child = JoinPath(dir, name);
        // Some file systems report DT_UNKNOWN, and then lstat decides; the walk recurses only into
        // folders whose watch succeeded.
        if ((e->d_type == DT_DIR || (e->d_type == DT_UNKNOWN && IsRealDirectory(child))) && AddWatch(child, false))
            AddSubtree(child);
    }
    ::closedir(d);
}

// Compares the entry with its last known status and records the new one;
// returns the filter bits of what changed.
unsigned TChangeNotification::StatusChange(const std::string& dir, const std::string& name)
{
    TFolderStatus& folder = status_[dir];
    struct stat st {};
    // The entry is gone, so its record is forgotten and nothing is reported.
    if (::lstat(JoinPath(dir, name).c_str(), &st) != 0) {
        folder.erase(name);
        return 0;
    }
    TStatus now;
    now.Size = st.st_size;
    // Nanoseconds since the epoch: 5 s plus 250 ns gives 5000000250, so two writes within the same
    // second still differ.
    now.WriteTime = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    now.Mode = st.st_mode;
    now.Owner = st.st_uid;
    now.Group = st.st_gid;
    const auto found = folder.find(name);
    unsigned changed = 0;
    // An entry seen for the first time only has its status recorded and reports no change.
    if (found != folder.end()) {
        const TStatus& before = found->second;
        if (before.Size != now.Size)
            changed |= cnSize;
        if (before.WriteTime != now.WriteTime)
            changed |= cnLastWrite;
        if (before.Mode != now.Mode)
            changed |= cnAttributes;
        if (before.Owner != now.Owner || before.Group != now.Group)
            changed |= cnSecurity;
    }
    folder[name] = now;
    return changed;
}

bool TChangeNotification::Classify(int wd, std::uint32_t mask, const std::string& name)
{
    // Events were lost, so a change is always reported and the caller must rescan.
    if (mask & IN_Q_OVERFLOW)
        return true;
    const auto dir = dirs_.find(wd);
    if (dir == dirs_.end())
        return false;
    // IN_IGNORED arrives after a watch is removed, so only then are the folder's records dropped;
    // for the root, the earlier delete-self or move-self event is the one that reports.
    if (mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
        const bool root = wd == rootWd_;
        if (mask & IN_IGNORED) {
            status_.erase(dir->second);
            dirs_.erase(dir);
        }
        // The watched folder itself went away: whoever watches must look.
        return root && !(mask & IN_IGNORED);
    }
    // Events about the watched folder itself carry no name.
    if (name.empty())
        return false;
    const std::string folder = dir->second;
    if (mask & (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO)) {
        const bool isDir = (mask & IN_ISDIR) != 0;
        if (NeedsStatus()) {
            if (mask & (IN_DELETE | IN_MOVED_FROM))
                status_[folder].erase(name);
            else
                StatusChange(folder, name);
        }
        const std::string child = JoinPath(folder, name);
        // A folder created or moved into a watched subtree gets watches of its own, recursively,
        // so its contents are watched too.
        if (subtree_ && isDir && (mask & (IN_CREATE | IN_MOVED_TO)) && AddWatch(child, false))
            AddSubtree(child);
        // A name change reports by the entry's kind: cnDirName for folders, cnFileName for files.
        return (filter_ & (isDir ? cnDirName : cnFileName)) != 0;
    }
    if (!NeedsStatus())
        return false;
    // Modify, attribute and close-write events count only when the status comparison shows a
    // changed property that the filter asks for.
    return (StatusChange(folder, name) & filter_) != 0;
}

bool TChangeNotification::ReadEvents()
{
    alignas(inotify_event) char buffer[16384];
    bool matched = false;
    for (;;) {
        const ssize_t length = ::read(fd_, buffer, sizeof buffer);
        if (length <= 0)
            break;
        // Each record is a fixed header followed by len name bytes, so the next record starts
        // sizeof(inotify_event) plus len further on.
        for (ssize_t offset = 0; offset + ssize_t(sizeof(inotify_event)) <= length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            // strnlen trims the null padding after the name.
            const std::string name = event->len ? std::string(event->name, ::strnlen(event->name, event->len)) : "";
            // Classify runs for every event, even after a match, so watches and snapshots stay
            // current.
            matched = Classify(event->wd, event->mask, name) || matched;
            offset += ssize_t(sizeof(inotify_event)) + event->len;
        }
    }
    return matched;
}

TChangeNotification::TWaitResult TChangeNotification::Wait(int stopFd, int timeoutMs)
{
    if (fd_ < 0 || error_ != 0)
        return wrFailed;
    using Clock = std::chrono::steady_clock;
    // The deadline is fixed once, so EINTR retries and non-matching events do not stretch the
    // total wait.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        // A negative timeout becomes -1, which makes poll wait without limit.
        int wait = -1;
        if (timeoutMs >= 0)
            wait = int(std::max<std::int64_t>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
        pollfd fds[2] = {{fd_, POLLIN, 0}, {stopFd, POLLIN, 0}};
        const int ready = ::poll(fds, stopFd >= 0 ? 2 : 1, wait);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return wrFailed;
        }
        if (ready == 0)
            return wrTimeout;
        // The stop request is checked before the events, so it wins even when changes are pending.
        if (stopFd >= 0 && (fds[1].revents & POLLIN))
            return wrStop;
        if (fds[0].revents & (POLLERR | POLLNVAL))
            return wrFailed;
        // Events that don't match the filter loop back to wait for the rest of the time.
        if ((fds[0].revents & POLLIN) && ReadEvents())
            return wrChange;
    }
}

} // namespace lumeno
