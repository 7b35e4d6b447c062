#pragma once
// Folders for checks that another local user cannot steer or read the
// user's saves: in a fresh folder every user can reach, "home", the user's
// own, and "shared", writable by all and sticky like /tmp. The user is the
// one test::RunUnprivileged runs checks as. Set up as root.

#include "support/test_env.h"

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace lumeno::test {

class SharedFolders {
public:
    explicit SharedFolders(uid_t sharedOwner = 0)
    {
        ::chmod(dir_.Path().c_str(), 0755);
        MakeFolder(home_, kUnprivilegedUser, 0700);
        MakeFolder(shared_, sharedOwner, 01777);
    }

    const std::filesystem::path& Home() const { return home_; }
    const std::filesystem::path& Shared() const { return shared_; }

    // A private file of the user's in the home folder.
    std::string UserFile(const std::string& name, const std::vector<unsigned char>& bytes) const
    {
        const std::string path = (home_ / name).string();
        WriteFileBytes(path, bytes);
        Own(path, kUnprivilegedUser, 0600);
        return path;
    }

    // A link in the shared folder, owned by owner.
    std::string Link(const std::string& name, const std::filesystem::path& target, uid_t owner) const
    {
        const std::string path = (shared_ / name).string();
        std::filesystem::create_symlink(target, path);
        ::lchown(path.c_str(), owner, owner);
        return path;
    }

private:
    static void Own(const std::filesystem::path& path, uid_t owner, mode_t mode)
    {
        // The owner first: a change of owner drops set-id bits.
        ::chown(path.c_str(), owner, owner);
        ::chmod(path.c_str(), mode);
    }

    static void MakeFolder(const std::filesystem::path& path, uid_t owner, mode_t mode)
    {
        std::filesystem::create_directory(path);
        Own(path, owner, mode);
    }

    TempDir dir_;
    std::filesystem::path home_ = dir_.Path() / "home";
    std::filesystem::path shared_ = dir_.Path() / "shared";
};

} // namespace lumeno::test
