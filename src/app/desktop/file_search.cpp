/*
 * Walks folder trees to find files whose names match wildcard masks. SearchFolder opens the root
 * and records its device and inode, then TWalk recurses depth first, reporting each folder entered
 * and each matching regular file through callbacks. TFileSearch runs SearchFolder over a list of
 * roots inside its TWorkerTask. The worker's callbacks append to found_ and overwrite folder_
 * under mutex_. Flush runs on progress, on completion and in Stop; it swaps those out and hands
 * them to OnProgress on the caller's side, while the shared stop_ flag ends the walk early.
 */
#include "app/desktop/file_search.h"

#include "controls/shell/file_masks.h"
#include "platform/path_text.h"

#include <QStorageInfo>
#include <QString>

#include <algorithm>
#include <set>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumeno {

namespace {

// Dot names include "." and "..", so the walk never re-enters a folder or its parent through them.
bool Hidden(const char* name) { return name[0] == '.'; }

// The fields refer to objects owned by SearchFolder's caller, so a TWalk lives only for one
// SearchFolder call.
struct TWalk {
    const TMaskList& Masks;
    const std::atomic<bool>& Stop;
    const std::function<void(const std::string&)>& Found;
    const std::function<void(const std::string&)>& Folder;
    dev_t Device;
    // A bind mount of a parent inside its own tree shows the same folders
    // again and again; each is walked once.
    std::set<ino_t> Entered;

    // Folder ends with '/'; fd is its open descriptor (closed here).
    void Enter(const std::string& folder, int fd)
    {
        DIR* dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            return;
        }
        Folder(folder);
        std::vector<std::string> children;
        while (const dirent* entry = ::readdir(dir)) {
            if (Stop)
                break;
            if (Hidden(entry->d_name))
                continue;
            // Some file systems report DT_UNKNOWN; then fstatat, without following links, decides.
            // Anything that is neither a folder nor a regular file counts as a link and is
            // ignored.
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN) {
                struct stat st {};
                if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_LNK;
            }
            // Subfolders are only collected here; matching files are reported at once.
            if (type == DT_DIR)
                children.emplace_back(entry->d_name);
            else if (type == DT_REG && MatchesMaskList(entry->d_name, Masks))
                Found(folder + entry->d_name);
        }
        // Closed before going deeper, so a deep tree holds no descriptors.
        ::closedir(dir);
        for (const std::string& child : children) {
            if (Stop)
                break;
            const std::string path = folder + child;
            // O_NOFOLLOW makes a link that has taken a folder's place fail to open instead of
            // leading elsewhere.
            const int childFd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (childFd < 0)
                continue;
            struct stat st {};
            // Skips a folder on another device than the root, and any folder whose inode was
            // already entered; insert's second is false for a repeat.
            if (::fstat(childFd, &st) != 0 || st.st_dev != Device || !Entered.insert(st.st_ino).second) {
                ::close(childFd);
                continue;
            }
            // Recursion depth equals folder depth below the root.
            Enter(path + "/", childFd);
        }
    }
};

} // namespace

// The type must match a listed name exactly, while the mount point matches by prefix:
// "/run/user/1000" matches "/run/user/".
bool IsPseudoFileSystem(const std::string& Type, const std::string& MountPoint)
{
    static const char* const pseudo[] = {"proc",      "sysfs",     "devtmpfs", "devpts",    "cgroup",
                                         "cgroup2",   "securityfs", "pstore",  "debugfs",   "tracefs",
                                         "configfs",  "fusectl",   "mqueue",   "hugetlbfs", "bpf",
                                         "autofs",    "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs",
                                         "selinuxfs", "ramfs"};
    for (const char* name : pseudo)
        if (Type == name)
            return true;
    for (const char* prefix : {"/proc", "/sys", "/dev", "/run/user/", "/run/lock"})
        if (MountPoint.rfind(prefix, 0) == 0)
            return true;
    return false;
}

std::vector<std::string> SearchVolumes()
{
    std::vector<std::string> roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const std::string root = volume.rootPath().toStdString();
        // Volumes that are invalid or not ready are skipped, as are pseudo file systems.
        if (!volume.isValid() || !volume.isReady() ||
            IsPseudoFileSystem(volume.fileSystemType().toStdString(), root))
            continue;
        // A root mounted more than once is listed once; the list is then sorted bytewise.
        if (std::find(roots.begin(), roots.end(), root) == roots.end())
            roots.push_back(root);
    }
    std::sort(roots.begin(), roots.end());
    return roots;
}

void SearchFolder(const std::string& Root, const std::string& Pattern, const std::atomic<bool>& Stop,
                  const std::function<void(const std::string&)>& Found,
                  const std::function<void(const std::string&)>& Folder)
{
    TMaskList masks;
    BuildMaskList(Pattern, masks);
    const int fd = ::open(Root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return;
    }
    // Entered starts with the root's inode, so a bind mount of the root inside itself is not
    // walked again.
    TWalk walk{masks, Stop, Found, Folder, st.st_dev, {st.st_ino}};
    walk.Enter(IncludeTrailingSlash(Root), fd);
}

void SortSearchResults(std::vector<std::string>& Paths)
{
    // Each path is case-folded once, not at every comparison; the stable sort keeps paths that
    // differ only in case in their input order.
    std::vector<std::pair<QString, std::string>> keyed;
    keyed.reserve(Paths.size());
    for (std::string& path : Paths)
        keyed.emplace_back(QString::fromStdString(path).toCaseFolded(), std::move(path));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        Paths[i] = std::move(keyed[i].second);
}

TFileSearch::~TFileSearch()
{
    // Only raises stop_, which the walk checks before every entry and every subfolder.
    stop_ = true;
}

void TFileSearch::Start(std::vector<std::string> Roots, std::string Pattern, TEvents Events)
{
    // Any running search is stopped and flushed to its own events first, before events_ is
    // replaced.
    Stop();
    events_ = std::move(Events);
    // Cleared after Stop, which leaves the flag set.
    stop_ = false;
    task_.Start(
        [this, roots = std::move(Roots), pattern = std::move(Pattern)](TWorkerTask::TProgress&) {
            for (const std::string& root : roots) {
                if (stop_)
                    break;
                SearchFolder(
                    root, pattern, stop_,
                    [this](const std::string& path) {
                        std::lock_guard lock(mutex_);
                        found_.push_back(path);
                    },
                    [this](const std::string& folder) {
                        std::lock_guard lock(mutex_);
                        folder_ = folder;
                    });
            }
        },
        [this](int) { Flush(); },
        [this](std::exception_ptr) {
            Flush();
            if (events_.OnDone)
                events_.OnDone();
        });
}

void TFileSearch::Stop()
{
    if (!Running())
        return;
    stop_ = true;
    task_.Stop();
    Flush();
}

void TFileSearch::Flush()
{
    std::vector<std::string> found;
    std::string folder;
    {
        std::lock_guard lock(mutex_);
        // The swap empties found_, so each path is delivered once; folder_ is copied, not cleared,
        // so the same folder can be reported again.
        found.swap(found_);
        folder = folder_;
    }
    // Nothing is reported until a file is found or a folder entered.
    if (events_.OnProgress && (!found.empty() || !folder.empty()))
        events_.OnProgress(found, folder);
}

} // namespace lumeno
