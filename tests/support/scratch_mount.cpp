/*
 * Creates the folder and mounts a file system on it with the mount command, keeping only whether
 * that worked, so the destructor unmounts only a mount it made.
 */
#include "support/scratch_mount.h"

#include "support/test_env.h"

#include <filesystem>

namespace lumeno::test {

ScratchMount::ScratchMount(const std::string& folder, const std::string& size)
    : ScratchMount(folder, "tmpfs", "size=" + size)
{
}

ScratchMount::ScratchMount(const std::string& folder, const std::string& type, const std::string& options)
    : folder_(folder)
{
    std::filesystem::create_directories(folder_);
    // The type doubles as the source name; errors are silenced, and a failure just leaves
    // Mounted() false.
    mounted_ =
        Run("mount -t " + type + " -o " + options + " " + type + " '" + folder_ + "' 2>/dev/null") == 0;
}

ScratchMount::~ScratchMount()
{
    if (mounted_)
        Run("umount '" + folder_ + "'");
}

} // namespace lumeno::test
