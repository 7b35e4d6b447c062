/*
 * Moves or copies one file to a destination that must not exist yet. It returns nothing on
 * success; otherwise it returns a message saying why the transfer was refused or how it failed.
 */
#include "app/files/file_transfer.h"

#include "controls/shell/file_utils.h"
#include "platform/exception.h"
#include "platform/move_no_replace.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace lumeno {

std::optional<std::string> TransferFile(const std::string& Source, const std::string& Destination,
                                        TTransferMode Mode, const std::string& ErrorName)
{
    struct stat st {};
    // lstat also sees a dangling symbolic link at the destination, so even a broken link blocks
    // the transfer.
    if (::lstat(Destination.c_str(), &st) == 0)
        return "file " + Destination + " already exists. Select another directory before moving";
    // A folder measures 0 too, so dropped folders are skipped here.
    if (GetFileSizeByName(Source) < 1)
        return Source + " has a size of zero. This may be because it is not yet closed.";
    const int error = Mode == TTransferMode::Move ? MoveFileNoReplace(Source, Destination)
                                                  : CopyFileNoReplace(Source, Destination);
    if (error == 0)
        return std::nullopt;
    const std::string failed = "error moving file " + ErrorName;
    // Errors other than EBUSY are reported with their system text. EBUSY is read as the source
    // changing during the copy, and a second lstat tells whether a copy was left at the
    // destination.
    if (error != EBUSY)
        return WithReason(failed, std::strerror(error));
    struct stat copy {};
    if (::lstat(Destination.c_str(), &copy) == 0)
        return failed + ": it changed while it was copied, so both " + Source + " and its copy " +
               Destination + " were kept";
    return failed + ": it changed while it was copied, so it stays in its folder and no copy was made";
}

} // namespace lumeno
