#pragma once
// A small file system of its own mounted on a fresh folder: another file
// system than the test's, one that fills up (tmpfs with a size), or one that
// keeps no extended attributes (ramfs). Needs the right to mount; Mounted()
// says whether it worked.

#include <string>

namespace lumeno::test {

class ScratchMount {
public:
    // A tmpfs of that size ("16k").
    ScratchMount(const std::string& folder, const std::string& size);
    ScratchMount(const std::string& folder, const std::string& type, const std::string& options);
    ~ScratchMount();
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Folder() const { return folder_; }
    std::string File(const std::string& name) const { return folder_ + "/" + name; }

private:
    std::string folder_;
    bool mounted_ = false;
};

} // namespace lumeno::test
