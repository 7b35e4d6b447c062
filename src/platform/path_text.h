#pragma once
// The parts of a path and its trailing slash, by the text alone: nothing
// here asks the disk.

#include <cstddef>
#include <string>

namespace lumeno {

// Folder + "/" + Name with no doubled slash; a bare Name for no Folder, and
// Folder with one trailing slash for no Name.
std::string JoinPath(const std::string& Folder, const std::string& Name);
// Where the name begins: after the last slash, 0 without one.
std::size_t NameStart(const std::string& Path);
// The name after the last slash; the whole path without one.
std::string NameOf(const std::string& Path);
// The folder before the last slash ("" without one); the root stays "/".
std::string FolderOf(const std::string& Path);
// The path with one trailing slash; "" becomes the root.
std::string IncludeTrailingSlash(const std::string& Path);
// The path without trailing slashes; the root stays "/".
std::string WithoutTrailingSlashes(std::string Path);
// As a file manager may write it: ".", ".." and doubled and trailing
// slashes go.
std::string CleanPath(const std::string& Path);

} // namespace lumeno
