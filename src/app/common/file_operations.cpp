/*
 * Thin wrappers over POSIX calls for renaming, creating and removing files and folders, plus
 * conversion between an attribute word and four checkbox flags.
 */
#include "app/common/file_operations.h"

#include "controls/shell/file_utils.h"
#include "platform/absolute_path.h"
#include "platform/move_no_replace.h"
#include "platform/path_text.h"

#include <cerrno>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace lumeno {

bool IsPlainName(const std::string& Name)
{
    // A std::string may hold '\0' where the C calls would stop, naming a different file.
    return !Name.empty() && Name != "." && Name != ".." && Name.find('/') == std::string::npos &&
           Name.find('\0') == std::string::npos;
}

bool RenameInFolder(const std::string& Folder, const std::string& OldName, const std::string& NewName)
{
    if (!IsPlainName(NewName) || !IsPlainName(OldName)) {
        errno = EINVAL;
        return false;
    }
    // Equal names succeed without touching the disk, even when no such file exists.
    if (NewName == OldName)
        return true;
    // The result is kept in errno, zero meaning success, so a caller can read why it failed.
    errno = RenameNoReplace(JoinPath(Folder, OldName), JoinPath(Folder, NewName));
    return errno == 0;
}

bool CreateFolderIn(const std::string& Parent, const std::string& Name)
{
    return IsAbsolutePath(Parent) && IsPlainName(Name) && ::mkdir(JoinPath(Parent, Name).c_str(), 0777) == 0;
}

bool RemoveEmptyFolder(const std::string& Folder) { return IsAbsolutePath(Folder) && ::rmdir(Folder.c_str()) == 0; }

bool RemoveFile(const std::string& Path) { return IsAbsolutePath(Path) && ::unlink(Path.c_str()) == 0; }

bool DosAttrsSupported(const std::string& Path)
{
    // Size 0 only asks for the value's length; any failure but ENOTSUP, such as an absent
    // attribute, still counts as supported.
    return ::getxattr(Path.c_str(), "user.lumeno.dosattr", nullptr, 0) >= 0 || errno != ENOTSUP;
}

TAttrChoice AttrChoiceOf(int Attributes)
{
    // A negative attribute word gives all four boxes cleared.
    if (Attributes < 0)
        return {};
    return {(Attributes & faReadOnly) != 0, (Attributes & faArchive) != 0, (Attributes & faSysFile) != 0,
            (Attributes & faHidden) != 0};
}

int ApplyAttrChoice(int Attributes, const TAttrChoice& Choice)
{
    // Bits other than the four chosen ones are kept as they are.
    const auto set = [&](int bit, bool on) { Attributes = on ? (Attributes | bit) : (Attributes & ~bit); };
    set(faReadOnly, Choice.ReadOnly);
    set(faArchive, Choice.Archive);
    set(faSysFile, Choice.System);
    set(faHidden, Choice.Hidden);
    return Attributes;
}

} // namespace lumeno
