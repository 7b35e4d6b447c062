/*
 * Copies, moves and inspects single files on a POSIX file system, and maps DOS-style attribute
 * bits onto mode bits, the name and one extended attribute. CopyFileTo checks the source and
 * destination with stat before it streams the data and commits only after a size check. MoveFileTo
 * tries a rename that does not replace and falls back to MoveFileByCopy across devices. The
 * attribute readers and FileSetAttr share the masked archive/system value in the extended
 * attribute, which StoredAttributes and WriteStoredAttributes read and write as decimal text.
 */
#include "controls/shell/file_utils.h"

#include "platform/absolute_path.h"
#include "platform/move_no_replace.h"
#include "platform/path_text.h"
#include "platform/stream.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <vector>

namespace lumeno {

namespace {

constexpr std::int64_t kCopyBufferSize = 0x2000;
constexpr const char* kDosAttrName = "user.lumeno.dosattr";
// Only these two bits go into the extended attribute. The others are derived each time from the
// mode, the name or the entry kind.
constexpr int kStoredAttributes = faArchive | faSysFile;

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Refuses a destination that the copy must not replace.
void CheckDestination(const struct stat& source, const std::string& dest)
{
    struct stat st {};
    if (::stat(dest.c_str(), &st) != 0)
        return;
    if (SameFile(source, st))
        throw EFCreateError("Cannot copy file \"" + dest + "\" onto itself");
    if (!S_ISREG(st.st_mode))
        throw EFCreateError("Cannot create file \"" + dest + "\". It is not a plain file");
    if (!(st.st_mode & S_IWUSR))
        throw EFCreateError("Cannot create file \"" + dest + "\". The file is read-only");
}

// Days from 1970-01-01 to a proleptic Gregorian date.
long DaysFromCivil(long y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long>(doe) - 719468;
}

int StoredAttributes(const std::string& name)
{
    // One byte is kept back so the buffer is always zero-terminated. A value that is absent, empty
    // or not a number gives 0. The value is masked, so stored text "33" yields 0x20, which is
    // archive only.
    char text[16] = {};
    const ssize_t n = ::getxattr(name.c_str(), kDosAttrName, text, sizeof text - 1);
    int value = 0;
    if (n <= 0 || std::from_chars(text, text + n, value).ec != std::errc())
        return 0;
    return value & kStoredAttributes;
}

} // namespace

void CopyFileTo(const std::string& source, const std::string& destination)
{
    if (!IsAbsolutePath(source))
        throw EFOpenError("Cannot open file " + source);
    if (!IsAbsolutePath(destination))
        throw EFCreateError("Cannot create file " + destination);
    // The stream refuses anything but a regular file without waiting on it.
    TFileStream in(source, TFileMode::fmOpenRead);
    struct stat from {};
    if (::fstat(in.Handle(), &from) != 0)
        throw EFOpenError("Cannot open file " + source);
    CheckDestination(from, destination);

    TSafeFileStream out(destination);
    std::vector<char> buffer(kCopyBufferSize);
    std::int64_t copied = 0;
    // The loop ends on the first short read. A size that is an exact multiple of the buffer
    // therefore needs one extra read that returns 0.
    for (;;) {
        const std::int64_t n = in.Read(buffer.data(), kCopyBufferSize);
        if (n > 0 && out.Write(buffer.data(), n) != n)
            throw EWriteError("Cannot write file \"" + destination + "\". " + std::strerror(errno));
        copied += n;
        if (n < kCopyBufferSize)
            break;
    }
    // A read error looks like the end of the file; the size tells them apart.
    if (copied != from.st_size)
        throw EReadError("Cannot read file \"" + source + "\"");
    // Commit is reached only after the size check, so any exception above leaves without
    // committing the destination.
    out.Commit();
}

void MoveFileTo(const std::string& source, const std::string& destination)
{
    if (!AreAbsolutePaths(source, destination))
        throw EFCantMove("Cannot move file " + source);
    struct stat from {};
    struct stat to {};
    // The check only applies when both paths exist. A destination that does not exist yet goes on
    // to the rename.
    if (::stat(source.c_str(), &from) == 0 && ::stat(destination.c_str(), &to) == 0 && SameFile(from, to))
        throw EFCantMove("Cannot move file " + source + " onto itself");
    int error = RenameNoReplace(source, destination);
    // A missing source reads as -1, which HasAttr takes as read-only, so it is not copied across
    // devices either.
    if (error == EXDEV && !HasAttr(source, faReadOnly))
        error = MoveFileByCopy(source, destination);
    if (error != 0)
        throw EFCantMove("Cannot move file " + source);
}

std::int64_t GetFileSizeByName(const std::string& name)
{
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0)
        return -1;
    // Folders, devices and other non-regular entries report 0 rather than their stat size.
    return S_ISREG(st.st_mode) ? static_cast<std::int64_t>(st.st_size) : 0;
}

TDateTime GetFileDateTime(const std::string& name)
{
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0)
        return 0;
    struct tm local {};
    ::localtime_r(&st.st_mtime, &local);
    // The result counts days since 1899-12-30, which DaysFromCivil puts at -25569. For example,
    // 1970-01-01 12:00:00 local time gives 0+25569 days plus 43200/86400, which is 25569.5.
    const long days = DaysFromCivil(local.tm_year + 1900L, static_cast<unsigned>(local.tm_mon + 1),
                                    static_cast<unsigned>(local.tm_mday)) -
                      DaysFromCivil(1899, 12, 30);
    const int seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    return static_cast<double>(days) + seconds / 86400.0;
}

int FileGetAttr(const std::string& name)
{
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0)
        return -1;
    return FileAttrOf(name, st);
}

int FileAttrOf(const std::string& name, const struct stat& st)
{
    int attr = StoredAttributes(name);
    if (!(st.st_mode & S_IWUSR))
        attr |= faReadOnly;
    // Hidden comes only from a leading dot in the name NameOf returns, never from a stored bit.
    if (NameOf(name).starts_with('.'))
        attr |= faHidden;
    if (S_ISDIR(st.st_mode))
        attr |= faDirectory;
    return attr;
}

namespace {

// File systems without user attributes keep only what the mode bits hold.
bool WriteStoredAttributes(const std::string& name, int stored)
{
    // ENODATA means there was nothing to remove. ENOTSUP means the file system keeps no user
    // attributes, so both count as success.
    if (stored == 0)
        return ::removexattr(name.c_str(), kDosAttrName) == 0 || errno == ENODATA || errno == ENOTSUP;
    const std::string text = std::to_string(stored);
    return ::setxattr(name.c_str(), kDosAttrName, text.data(), text.size(), 0) == 0 || errno == ENOTSUP;
}

} // namespace

bool FileSetAttr(const std::string& name, int attributes)
{
    struct stat st {};
    if (!IsAbsolutePath(name) || ::stat(name.c_str(), &st) != 0)
        return false;
    // Worked example: mode 0644 with faReadOnly becomes 0444. Mode 0444 without it becomes 0644.
    // Mode 0664 without it is left as it is.
    const mode_t writeBits = S_IWUSR | S_IWGRP | S_IWOTH;
    // Clearing read-only gives the owner back the write bit only.
    const mode_t mode = (attributes & faReadOnly) ? st.st_mode & ~writeBits
                        : (st.st_mode & S_IWUSR)  ? st.st_mode
                                                  : st.st_mode | S_IWUSR;
    // Only a writable file takes a new user attribute, so the attribute goes
    // first, through a write bit lent for it, and the mode last.
    const bool lend = !(st.st_mode & S_IWUSR);
    // The mask 07777 strips the file-type bits that st_mode carries and chmod does not take.
    if (lend && ::chmod(name.c_str(), (st.st_mode | S_IWUSR) & 07777) != 0)
        return false;
    if (!WriteStoredAttributes(name, attributes & kStoredAttributes)) {
        // On failure, the lent write bit is taken back so the file keeps its original mode.
        if (lend)
            ::chmod(name.c_str(), st.st_mode & 07777);
        return false;
    }
    // When a bit was lent, a final chmod always runs, even if the target mode equals the original,
    // because that chmod is what removes the lent bit again.
    return (mode == st.st_mode && !lend) || ::chmod(name.c_str(), mode & 07777) == 0;
}

bool HasAttr(const std::string& name, std::uint16_t attributes)
{
    return (FileGetAttr(name) & attributes) == attributes;
}

} // namespace lumeno
