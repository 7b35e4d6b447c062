/*
 * Carries a file's access ACL and user.* attributes over to the file that replaces it, working
 * only on open descriptors. CarryAclAndUserAttributes lists the names on from and hands each one
 * to Carry. Carry copies the carried kinds and, for any other attribute, demands that to already
 * holds the same value unless the new file is on another file system. Finally, an access ACL that
 * to has but from lacked is removed. Each read first asks for the size, then retries on ERANGE
 * when the attribute grew in between.
 */
#include "platform/extended_attributes.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <sys/xattr.h>
#include <vector>

namespace lumeno {

namespace {

const std::string kAccessAcl = "system.posix_acl_access";

// The names of a file's attributes; false when they cannot be read.
bool ListNames(int fd, std::vector<std::string>& names)
{
    std::vector<char> list;
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP; // a file system that keeps none
        list.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::flistxattr(fd, list.data(), list.size());
        if (got >= 0) {
            list.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE)
            return false;
    }
    // The list holds names each ended by a NUL; a last piece without one is still taken as a name.
    for (auto at = list.begin(); at != list.end();) {
        const auto end = std::find(at, list.end(), '\0');
        names.emplace_back(at, end);
        at = end == list.end() ? end : end + 1;
    }
    return true;
}

bool ReadValue(int fd, const std::string& name, std::string& value)
{
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0)
            return false;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

bool Carry(int from, int to, const std::string& name, TNewPlace place)
{
    // rfind with position 0 is a prefix test, so only names starting with "user." count, along
    // with the access ACL.
    const bool carried = name == kAccessAcl || name.rfind("user.", 0) == 0;
    // On another file system, attributes other than these are left to the new place.
    if (!carried && place == TNewPlace::OtherFileSystem)
        return true;
    std::string value;
    if (!ReadValue(from, name, value))
        return false;
    if (carried)
        // A file system that keeps none has none after a move within it either.
        return ::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) == 0 ||
               (place == TNewPlace::OtherFileSystem && errno == ENOTSUP);
    // The system's own (a security label): kept where the new file got the same.
    std::string given;
    // Beside the old file, any other attribute must already match on the new file; otherwise the
    // result is false with errno EPERM.
    if (ReadValue(to, name, given) && given == value)
        return true;
    errno = EPERM;
    return false;
}

} // namespace

bool CarryAclAndUserAttributes(int from, int to, TNewPlace place)
{
    std::vector<std::string> names;
    if (!ListNames(from, names))
        return false;
    for (const std::string& name : names)
        if (!Carry(from, to, name, place))
            return false;
    if (std::find(names.begin(), names.end(), kAccessAcl) != names.end())
        return true;
    // Removal also succeeds when to had no such ACL (ENODATA) or its file system keeps none.
    return ::fremovexattr(to, kAccessAcl.c_str()) == 0 || errno == ENODATA || errno == ENOTSUP;
}

} // namespace lumeno
