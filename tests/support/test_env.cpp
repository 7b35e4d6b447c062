/*
 * Shared helpers for tests: temporary folders, shell commands and their output, whole-file reads
 * and writes, per-process XDG and home folders, work run in a child under a small tmpfs mounted in
 * its own mount namespace, and two ways to drop root, in a forked child or by switching effective
 * ids in place.
 */
#include "support/test_env.h"

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <linux/magic.h>
#include <poll.h>
#include <sched.h>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lumeno::test {

namespace fs = std::filesystem;

TempDir::TempDir(const fs::path& Base)
{
    std::string pattern = (Base / "lumeno-test-XXXXXX").string();
    // mkdtemp replaces the six X in place, so the string then holds the made folder's name.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Gives the owner back full rights on the top folder first, so a test that took them away does
    // not stop the removal; errors are ignored.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string DataFile(const std::string& name) { return std::string(LUMENO_TEST_DATA_DIR) + "/" + name; }

namespace {

// True only for a tmpfs on a different device from the user's data folder, or from / when
// XDG_DATA_HOME is unset.
bool OnTmpfsApart(const fs::path& Folder)
{
    struct statfs system {};
    struct stat folder {};
    if (::statfs(Folder.c_str(), &system) != 0 || system.f_type != TMPFS_MAGIC ||
        ::stat(Folder.c_str(), &folder) != 0)
        return false;
    // The data folder may not be made yet; its trash will be beside it.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    struct stat data {};
    fs::path near = dataHome ? dataHome : "/";
    // Climbs to the nearest existing ancestor; / has no relative path, so the loop stops there.
    while (::stat(near.c_str(), &data) != 0 && near.has_relative_path())
        near = near.parent_path();
    return folder.st_dev != data.st_dev;
}

} // namespace

std::string NoTmpfsApart()
{
    if (!fs::is_directory("/dev/shm"))
        return "no /dev/shm";
    // An empty string means usable; otherwise it gives the reason.
    return OnTmpfsApart("/dev/shm") ? "" : "/dev/shm is no tmpfs apart from the user's data";
}

fs::path UserTrash()
{
    return fs::path(std::getenv("XDG_DATA_HOME")) / "Trash";
}

bool HaveTool(const std::string& program)
{
    return Run("command -v '" + program + "' >/dev/null 2>&1") == 0;
}

int Run(const std::string& commandLine)
{
    const int status = std::system(commandLine.c_str());
    // Gives -1 unless the shell exited normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int ThreadCount()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // substr(8) drops "Threads:" and stoi skips the blank before the number; -1 if no such line.
    while (std::getline(status, line))
        if (line.rfind("Threads:", 0) == 0)
            return std::stoi(line.substr(8));
    return -1;
}

// Only standard output is kept; the exit status is dropped, and a failed popen gives an empty
// string.
std::string RunOutput(const std::string& commandLine)
{
    std::string out;
    FILE* pipe = ::popen(commandLine.c_str(), "r");
    if (!pipe)
        return out;
    std::array<char, 4096> chunk{};
    std::size_t n;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        out.append(chunk.data(), n);
    ::pclose(pipe);
    return out;
}

std::vector<unsigned char> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file gives an empty vector; neither this nor WriteFileBytes reports errors.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

namespace {

// The child's exit status where no file system may be mounted.
constexpr int NoMountStatus = 77;

// What the child writes to Pipe until it closes it, or a minute has passed.
std::string ReadReport(int Pipe, bool& TimedOut)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    std::string report;
    char chunk[4096];
    TimedOut = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{Pipe, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            TimedOut = true;
            return report;
        }
        const ssize_t got = ::read(Pipe, chunk, sizeof chunk);
        // 0 is end of file: the child closed its end or exited.
        if (got <= 0)
            return report;
        report.append(chunk, static_cast<std::size_t>(got));
    }
}

} // namespace

std::optional<std::string> OnAFullDisk(const std::string& Folder, const std::function<std::string()>& Work)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        // Making / private inside the new namespace keeps the tmpfs mount from showing outside the
        // child.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", Folder.c_str(), "tmpfs", 0, "size=64k") != 0)
            ::_exit(NoMountStatus);
        const std::string report = Work();
        const bool sent = ::write(pipeEnds[1], report.data(), report.size()) == ssize_t(report.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    // The parent's write end is closed first, so the read sees end of file once the child exits.
    bool timedOut = false;
    const std::string report = child > 0 ? ReadReport(pipeEnds[0], timedOut) : "no child process";
    ::close(pipeEnds[0]);
    if (child < 0)
        return report;
    if (timedOut)
        ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // nullopt means the small disk could not be mounted, not that the work failed.
    if (WIFEXITED(status) && WEXITSTATUS(status) == NoMountStatus)
        return std::nullopt;
    // Failure notes are appended to whatever the child reported; a clean exit returns the report
    // alone.
    if (timedOut)
        return report + "child hung";
    if (WIFSIGNALED(status))
        return report + "child killed by signal " + std::to_string(WTERMSIG(status));
    if (WEXITSTATUS(status) != 0)
        return report + "child exited with " + std::to_string(WEXITSTATUS(status));
    return report;
}

WorkingFolder::WorkingFolder(const fs::path& folder) : saved_(fs::current_path())
{
    fs::current_path(folder);
}

WorkingFolder::~WorkingFolder()
{
    std::error_code ec;
    fs::current_path(saved_, ec);
}

void IsolateUserFolders()
{
    // Made once per process on the first call and removed at exit; later calls reuse the same
    // folders.
    static TempDir home;
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const fs::path dir = home.Path() / var;
        fs::create_directories(dir);
        ::setenv(var, dir.c_str(), 1);
    }
    // Qt's test-mode paths live under the home folder: give every test
    // process its own, so parallel tests never share a settings or data file.
    ::setenv("HOME", home.Path().c_str(), 1);
}

int RunUnprivileged(const std::function<int()>& check)
{
    // Without root the check runs in this process; with root it runs in a child as
    // kUnprivilegedUser.
    if (::geteuid() != 0)
        return check();
    return WaitForChild(StartAsUser(kUnprivilegedUser, check));
}

pid_t StartAsUser(uid_t user, const std::function<int()>& check)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // Groups go first and the uid last, since once the uid changes the process can no longer
        // change its groups; 255 marks a failed switch, and only the low 8 bits of the check's
        // result survive as exit status.
        if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)
            ::_exit(255);
        ::_exit(check() & 0xff);
    }
    return child;
}

int WaitForChild(pid_t child)
{
    int status = 0;
    // 255 also covers a failed fork, a failed wait and a child ended by a signal.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return 255;
    return WEXITSTATUS(status);
}

Unprivileged::Unprivileged()
{
    if (::geteuid() != 0) {
        ok_ = true;
        return;
    }
    // The effective ids only: root's saved ids bring it back.
    switched_ = ::setegid(65534) == 0;
    ok_ = switched_ && ::seteuid(65534) == 0;
}

Unprivileged::~Unprivileged()
{
    if (!switched_)
        return;
    // The uid is restored first, as regaining the gid needs an effective uid of 0; failure aborts
    // rather than run on with the wrong ids.
    if (::seteuid(0) != 0 || ::setegid(0) != 0)
        std::abort();
}

} // namespace lumeno::test
