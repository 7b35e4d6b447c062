/*
 * Splits, joins and tidies slash-separated paths as plain strings; NameStart is the single cut
 * point that NameOf and FolderOf both build on.
 */
#include "platform/path_text.h"

#include <filesystem>

namespace lumeno {

std::string JoinPath(const std::string& Folder, const std::string& Name)
{
    if (Folder.empty() || Folder.back() == '/')
        return Folder + Name;
    return Folder + "/" + Name;
}

std::size_t NameStart(const std::string& Path)
{
    const std::size_t slash = Path.find_last_of('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

std::string NameOf(const std::string& Path) { return Path.substr(NameStart(Path)); }

std::string FolderOf(const std::string& Path)
{
    const std::size_t start = NameStart(Path);
    if (start == 0)
        return {};
    // Start is 1 only when the sole slash leads the path, so "/etc" gives "/" rather than the
    // empty text that Path.substr(0, 0) would give.
    return start == 1 ? "/" : Path.substr(0, start - 1);
}

std::string IncludeTrailingSlash(const std::string& Path) { return Path.empty() ? "/" : JoinPath(Path, ""); }

std::string WithoutTrailingSlashes(std::string Path)
{
    while (Path.size() > 1 && Path.back() == '/')
        Path.pop_back();
    return Path;
}

std::string CleanPath(const std::string& Path)
{
    // lexically_normal keeps a trailing separator ("a/b/" stays "a/b/"), so the slashes are
    // stripped afterwards.
    return WithoutTrailingSlashes(std::filesystem::path(Path).lexically_normal().string());
}

} // namespace lumeno
