#pragma once
// Test helpers: a private temporary folder per test, the test-data folder,
// and the external programs that serve as oracles.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace lumeno::test {

// A fresh folder removed with its contents when the object goes.
class TempDir {
public:
    // In the system's temporary folder, or in Base.
    explicit TempDir(const std::filesystem::path& Base = std::filesystem::temp_directory_path());
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Makes a folder the process's working folder while the object lives, so
// that a relative path would find the files there.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::filesystem::path& folder);
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path saved_;
};

std::string DataFile(const std::string& name);

// Why /dev/shm cannot stand for a tmpfs apart from the user's data folder,
// whose files the trash refuses as a system mount's; empty when it can.
std::string NoTmpfsApart();

// The user's trash, in the private data folder the test mains give each
// test process.
std::filesystem::path UserTrash();

// True when the program is on the PATH.
bool HaveTool(const std::string& program);
// Runs a shell command line; returns its exit status.
int Run(const std::string& commandLine);
// Runs a shell command line and returns what it wrote to standard output.
std::string RunOutput(const std::string& commandLine);

// The threads this process runs now.
int ThreadCount();

std::vector<unsigned char> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes);

// The user "nobody", whom RunUnprivileged runs checks as.
constexpr uid_t kUnprivilegedUser = 65534;

// Runs the check in a child process as the unprivileged user "nobody" when
// the tests run as root (root passes permission checks by accident), or in
// this process otherwise. Returns the check's result; 255 when the child
// could not become that user or died. Keep the check to plain file work:
// the child is a fork of a threaded process.
int RunUnprivileged(const std::function<int()>& check);

// Starts the check in a child process as the given user and group (the
// tests must run as root), for checks where two users act at once; the
// same rules as above. WaitForChild gives its result as RunUnprivileged does.
pid_t StartAsUser(uid_t user, const std::function<int()>& check);
int WaitForChild(pid_t child);

// While it lives, this whole process (every thread) acts as the unprivileged
// user "nobody" when the tests run as root; the ids come back after. For
// permission cases met through this process's windows, which a child of a
// threaded process cannot show. Ok() is false when the ids could not change.
class Unprivileged {
public:
    Unprivileged();
    ~Unprivileged();
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;
    bool Ok() const { return ok_; }

private:
    bool switched_ = false;
    bool ok_ = false;
};

// Points XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_CACHE_HOME at a private
// folder for the whole test process (called by the test mains).
void IsolateUserFolders();

// Runs Work in a child process that sees Folder as a new 64 KiB tmpfs of its
// own, so a disk fills up without touching anyone else's; returns what Work
// reports, followed by the cause when the child failed or hung, or nothing
// where no file system may be mounted. Keep Work to plain file work: the
// child is a fork of a threaded process.
std::optional<std::string> OnAFullDisk(const std::string& Folder, const std::function<std::string()>& Work);

} // namespace lumeno::test
