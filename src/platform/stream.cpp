/*
 * Implements the stream hierarchy. TStream builds size queries, exact reads and writes, and
 * copying on the virtual Read/Write/Seek that TFileStream and TMemoryStream supply. TFileStream is
 * stdio over a descriptor with a 64 KiB buffer, and TMemoryStream is a byte vector plus a
 * position. TSafeFileStream's constructor walks to the target's folder, opens any old file,
 * creates a separate content file and writes to it through a duplicate descriptor. Commit syncs
 * and closes that stdio stream, carries the old file's attributes, and then either gives the
 * content file the target's name by link and rename or has ReplaceContentInPlace rewrite the old
 * file. TMemoryStream::SaveToFile saves through TSafeFileStream.
 */
#include "platform/stream.h"

#include "platform/absolute_path.h"
#include "platform/exception.h"
#include "platform/extended_attributes.h"
#include "platform/in_place_write.h"
#include "platform/regular_file.h"
#include "platform/stop_signals_blocked.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace lumeno {

namespace {

// Size of the stdio buffer each opened file stream owns; OpenFd hands it to setvbuf.
constexpr std::size_t kFileBufferSize = 1 << 16;

// The mode a file created now gets: 0666 less the umask, read without
// setting it, as other threads may be creating files. Private when unknown.
mode_t NewFileMode()
{
    // The Umask line of /proc/self/status holds the mask in octal, and stoul skips the blanks
    // after the colon; a line "Umask:\t0022" gives 0666 & ~022 = 0644.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return 0666 & ~static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    // Reached when the status file cannot be read or has no Umask line.
    return 0600;
}

// A relative path would save into whatever folder the process happens to be in.
const std::string& AbsoluteTarget(const std::string& target)
{
    // Refuses a relative name with EINVAL before anything is walked or opened; the constructor's
    // initializer calls this, so target_ only ever holds an absolute path.
    if (!IsAbsolutePath(target))
        RaiseCannotCreate(target, EINVAL);
    return target;
}

// Errors meaning the folder cannot take a new entry; CreateContentFile then falls back to
// rewriting in place, but only when an old file exists.
bool FolderRefusesNewFiles(int err) { return err == EACCES || err == EPERM || err == EROFS; }

} // namespace

// Default size through seeking: remember the position, seek to the end, then seek back;
// TFileStream and TMemoryStream override it.
std::int64_t TStream::GetSize()
{
    const std::int64_t pos = Seek(0, TSeekOrigin::soCurrent);
    const std::int64_t size = Seek(0, TSeekOrigin::soEnd);
    Seek(pos, TSeekOrigin::soBeginning);
    return size;
}

void TStream::ReadBuffer(void* buffer, std::int64_t count)
{
    // A zero count succeeds without calling Read; any short read, end of stream included, raises.
    if (count != 0 && Read(buffer, count) != count)
        throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count)
{
    // Goes through the virtual RaiseWriteError so a file stream can name its file and the system's
    // error.
    if (count != 0 && Write(buffer, count) != count)
        RaiseWriteError();
}

void TStream::RaiseWriteError()
{
    throw EWriteError("Stream write error");
}

std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count)
{
    // Count 0 rewinds the source and copies all of it, so the returned count is then the source's
    // size.
    if (count == 0) {
        source.SetPosition(0);
        count = source.GetSize();
    }
    // The chunk is at most 1 MiB and no larger than the copy: copying 300 bytes allocates 300, and
    // an empty source allocates nothing and skips the loop.
    std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min<std::int64_t>(count, 1 << 20)));
    std::int64_t left = count;
    while (left > 0) {
        const std::int64_t n = std::min<std::int64_t>(left, static_cast<std::int64_t>(chunk.size()));
        // ReadBuffer raises when the source runs out early; chunks copied before that stay
        // written.
        source.ReadBuffer(chunk.data(), n);
        WriteBuffer(chunk.data(), n);
        left -= n;
    }
    return count;
}

// ---------------------------------------------------------------------------

TFileStream::TFileStream(const std::string& fileName, TFileMode mode)
{
    int flags = 0;
    switch (mode) {
    case TFileMode::fmOpenRead: flags |= O_RDONLY; break;
    case TFileMode::fmOpenWrite: flags |= O_WRONLY; break;
    case TFileMode::fmOpenReadWrite: flags |= O_RDWR; break;
    // fmCreate truncates an existing file and opens it for reading as well.
    case TFileMode::fmCreate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    }
    const int fd = OpenRegularFile(fileName, flags, 0666);
    if (fd < 0) {
        // errno is saved before the Raise helpers run, since building their messages may change
        // it.
        const int error = errno;
        // For fmCreate, every failure is reported as a creation error.
        if (mode == TFileMode::fmCreate)
            RaiseCannotCreate(fileName, error);
        // What opened but is no plain file comes back as EINVAL.
        RaiseCannotOpen(fileName, error == EINVAL ? "It is not a plain file" : std::strerror(error));
    }
    // Every mode except fmOpenRead asks for a writable stdio stream.
    OpenFd(fd, fileName, mode != TFileMode::fmOpenRead);
}

void TFileStream::OpenFd(int fd, const std::string& fileName, bool writable)
{
    // If fdopen fails, this call still owns the descriptor and closes it before raising; on
    // success the FILE owns it.
    file_ = ::fdopen(fd, writable ? "r+b" : "rb");
    if (!file_) {
        const int error = errno;
        ::close(fd);
        RaiseCannotOpen(fileName, std::strerror(error));
    }
    fileName_ = fileName;
    // The buffer is a member, so it lives until fclose in Close or the destructor.
    buffer_.resize(kFileBufferSize);
    std::setvbuf(file_, buffer_.data(), _IOFBF, buffer_.size());
}

TFileStream::~TFileStream()
{
    // The destructor ignores fclose's result; Close is the place where a failed flush raises.
    if (file_)
        std::fclose(file_);
}

void TFileStream::Close()
{
    if (!file_)
        return;
    std::FILE* f = file_;
    // file_ is cleared before fclose, so a raise leaves nothing for the destructor to close twice.
    file_ = nullptr;
    // fclose flushes the buffer, so a full disk can first show up here.
    if (std::fclose(f) != 0)
        RaiseCannotWrite(fileName_, errno);
}

std::int64_t TFileStream::Read(void* buffer, std::int64_t count)
{
    // A closed stream or a non-positive count reads nothing.
    if (!file_ || count <= 0)
        return 0;
    // fread may return fewer bytes at end of file or on error; ReadBuffer turns that into
    // EReadError.
    return static_cast<std::int64_t>(std::fread(buffer, 1, static_cast<std::size_t>(count), file_));
}

std::int64_t TFileStream::Write(const void* buffer, std::int64_t count)
{
    if (!file_ || count <= 0)
        return 0;
    const std::size_t written = std::fwrite(buffer, 1, static_cast<std::size_t>(count), file_);
    if (written < static_cast<std::size_t>(count))
        writeError_ = std::ferror(file_) && errno != 0 ? errno : EIO;
    return static_cast<std::int64_t>(written);
}

void TFileStream::RaiseWriteError()
{
    RaiseCannotWrite(fileName_, writeError_ != 0 ? writeError_ : EIO);
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin)
{
    if (!file_)
        return 0;
    // The common position query goes straight to ftello and skips fseeko.
    if (origin == TSeekOrigin::soCurrent && offset == 0)
        return ::ftello(file_);
    const int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET
                       : origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                          : SEEK_END;
    // A failed seek returns -1; SetPosition does not look at the result.
    if (::fseeko(file_, offset, whence) != 0)
        return -1;
    return ::ftello(file_);
}

std::int64_t TFileStream::GetSize()
{
    if (!file_)
        return 0;
    // Flushes first so bytes still in the stdio buffer count toward st_size; a failed fstat
    // reports 0.
    std::fflush(file_);
    struct stat st {};
    if (::fstat(::fileno(file_), &st) != 0)
        return 0;
    return st.st_size;
}

void TFileStream::SetSize(std::int64_t newSize)
{
    if (!file_)
        return;
    // Flushes first so pending buffered bytes are not written after the truncation; a position
    // past the new end is pulled back, so position 500 after SetSize(100) becomes 100.
    std::fflush(file_);
    if (::ftruncate(::fileno(file_), newSize) != 0)
        RaiseCannotWrite(fileName_, errno);
    if (GetPosition() > newSize)
        SetPosition(newSize);
}

// ---------------------------------------------------------------------------

void TFileStream::Sync()
{
    // fflush moves the stdio buffer to the kernel and fsync moves it to the disk; either failing
    // raises with errno.
    if (file_ && (std::fflush(file_) != 0 || ::fsync(::fileno(file_)) != 0))
        RaiseCannotWrite(fileName_, errno);
}

TSafeFileStream::TSafeFileStream(const std::string& target) : target_(AbsoluteTarget(target))
{
    // Walk fills entry_ with the folder and the name; a nonzero result is the error to report.
    if (const int error = entry_.Walk(target_))
        RaiseCannotCreate(target_, error);
    if (entry_.Exists())
        OpenOldFile();
    // A target with more than one hard link is rewritten in place, since a rename would split it
    // from its other names.
    inPlace_ = entry_.Exists() && entry_.Stat().st_nlink > 1;
    CreateContentFile();
    // Errors name the user's file, not the temporary one.
    const int fd = ::fcntl(content_.Get(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        RaiseCannotCreate(target_, errno);
    // The stdio stream writes through a duplicate descriptor, so Close leaves content_ open for
    // Commit to carry attributes, link or copy from.
    OpenFd(fd, target_, true);
}

void TSafeFileStream::OpenOldFile()
{
    const struct stat& st = entry_.Stat();
    if (entry_.WriteRefused())
        RaiseCannotCreate(target_, EACCES);
    // Folders, devices and other non-plain files are refused before anything is opened.
    if (!S_ISREG(st.st_mode))
        throw EFCreateError("Cannot create file \"" + target_ + "\". It is not a plain file");
    // The read-only attribute is the owner's write bit; it holds for root too.
    if ((st.st_mode & S_IWUSR) == 0)
        RaiseCannotCreate(target_, EACCES);
    // Tries read-write first and, only when that is refused with EACCES, write-only; either way
    // old_ ends up writable.
    old_ = TFd(entry_.Open(O_RDWR));
    if (old_.Get() < 0 && errno == EACCES)
        old_ = TFd(entry_.Open(O_WRONLY));
    if (old_.Get() < 0)
        RaiseCannotCreate(target_, errno);
}

void TSafeFileStream::CreateContentFile()
{
    // Without a name no one else can open it, and an interrupted save leaves
    // nothing. A new file gets what its folder gives new files (the umask,
    // or a default ACL); one that replaces a file stays private until it
    // takes that file's permissions.
    content_ = TFd(entry_.OpenUnnamed(old_.Get() >= 0 ? 0600 : 0666));
    // EOPNOTSUPP means the file system cannot make an unnamed file; a named one beside the target
    // takes its place.
    if (content_.Get() < 0 && errno == EOPNOTSUPP)
        CreateNamedContentFile();
    if (content_.Get() < 0) {
        // With no old file, or for any other error, the save fails. With an old file in a folder
        // that refuses new entries, the content goes to an anonymous temporary file and Commit
        // copies it in place.
        if (old_.Get() < 0 || !FolderRefusesNewFiles(errno))
            RaiseCannotCreate(target_, errno);
        inPlace_ = true;
        content_ = TFd(OpenAnonymousTempFile());
        if (content_.Get() < 0)
            RaiseCannotCreate(target_, errno);
    } else if (old_.Get() >= 0 && !KeepOwner()) {
        inPlace_ = true;
    }
}

void TSafeFileStream::CreateNamedContentFile()
{
    // The callback opens each candidate name with O_EXCL, so a name already present is never
    // taken, and returns 0 or errno; temp_ stays empty and content_ negative when no name works.
    temp_ = entry_.ClaimNameBeside(".lumeno-", [this](const std::string& name) {
        // Private until Commit: whoever opens it now keeps reading after a chmod.
        content_ = TFd(::openat(entry_.Folder(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                0600));
        return content_.Get() >= 0 ? 0 : errno;
    });
}

bool TSafeFileStream::KeepOwner()
{
    const struct stat& old = entry_.Stat();
    struct stat own {};
    // fchown is skipped when the content already has the old owner and group, as when users save
    // their own files; otherwise it needs privilege to succeed.
    if (::fstat(content_.Get(), &own) == 0 && own.st_uid == old.st_uid && own.st_gid == old.st_gid)
        return true;
    return ::fchown(content_.Get(), old.st_uid, old.st_gid) == 0;
}

bool TSafeFileStream::CarryAttributes()
{
    // The mode last: the owner set before clears set-id bits, and an ACL
    // sets the group bits.
    struct stat old {};
    // Any failed step returns false, and Commit then rewrites in place. Masking with 07777 keeps
    // the permission, set-id and sticky bits and drops the file-type bits.
    return ::fstat(old_.Get(), &old) == 0 && CarryAclAndUserAttributes(old_.Get(), content_.Get()) &&
           ::fchmod(content_.Get(), old.st_mode & 07777) == 0;
}

void TSafeFileStream::GiveTargetName()
{
    // A stop signal waits until the file has its name, so no other name of
    // the save is left behind.
    const TStopSignalsBlocked stopsWait;
    // For an unnamed content file with no old target, a direct link gives the name. EEXIST means a
    // file appeared under that name meanwhile, so it is replaced by linking under a claimed name
    // and renaming, like an old file.
    if (temp_.empty()) {
        if (old_.Get() < 0) {
            const int error = entry_.LinkUnnamed(content_.Get(), entry_.Name());
            if (error == 0)
                return;
            if (error != EEXIST)
                RaiseCannotWrite(target_, error);
        }
        // A link cannot replace a file; a rename can, at once.
        temp_ = entry_.ClaimNameBeside(
            ".lumeno-", [this](const std::string& name) { return entry_.LinkUnnamed(content_.Get(), name); });
        // An empty temp_ means no name beside the target could be claimed.
        if (temp_.empty())
            RaiseCannotWrite(target_, errno);
    }
    // renameat inside one folder replaces the target in one step.
    if (::renameat(entry_.Folder(), temp_.c_str(), entry_.Folder(), entry_.Name().c_str()) != 0)
        RaiseCannotWrite(target_, errno);
    // Cleared only after the rename, so the destructor does not unlink a name that is now the
    // target.
    temp_.clear();
}

TSafeFileStream::~TSafeFileStream()
{
    try {
        Close();
    } catch (...) {
        // The new content is discarded anyway.
    }
    // temp_ is still set only when no rename happened; the named content file is removed so
    // nothing stays beside the target.
    if (!temp_.empty())
        ::unlinkat(entry_.Folder(), temp_.c_str(), 0);
}

void TSafeFileStream::Commit()
{
    // Sync then Close first, so the content is on disk and the stdio stream is closed; content_
    // stays open.
    Sync();
    Close();
    // Once the content is complete: a named temporary file is private until then.
    if (!inPlace_ && old_.Get() >= 0)
        inPlace_ = !CarryAttributes();
    else if (old_.Get() < 0 && !temp_.empty() && ::fchmod(content_.Get(), NewFileMode()) != 0)
        RaiseCannotWrite(target_, errno);
    if (inPlace_)
        ReplaceContentInPlace(content_.Get(), old_.Get(), entry_, target_);
    else
        GiveTargetName();
}

// ---------------------------------------------------------------------------

TMemoryStream::TMemoryStream(const void* data, std::int64_t size)
    : data_(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size)
{
}

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count)
{
    const std::int64_t size = GetSize();
    if (count <= 0 || position_ >= size)
        return 0;
    // With size 10, position 8 and count 5, two bytes are read.
    const std::int64_t n = std::min(count, size - position_);
    std::memcpy(buffer, data_.data() + position_, static_cast<std::size_t>(n));
    position_ += n;
    return n;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count)
{
    if (count <= 0)
        return 0;
    const std::int64_t end = position_ + count;
    if (end > GetSize()) {
        if (static_cast<std::size_t>(end) > data_.capacity())
            data_.reserve(std::max<std::size_t>(static_cast<std::size_t>(end), data_.capacity() * 2));
        data_.resize(static_cast<std::size_t>(end));
    }
    std::memcpy(data_.data() + position_, buffer, static_cast<std::size_t>(count));
    position_ = end;
    return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin)
{
    std::int64_t base = 0;
    if (origin == TSeekOrigin::soCurrent)
        base = position_;
    else if (origin == TSeekOrigin::soEnd)
        base = GetSize();
    const std::int64_t pos = base + offset;
    // Seeking past the end is allowed; only a negative result fails, returning -1 and leaving the
    // position unchanged.
    if (pos < 0)
        return -1;
    position_ = pos;
    return position_;
}

void TMemoryStream::SetSize(std::int64_t newSize)
{
    // A negative size becomes 0, and the position is pulled back to the new end.
    data_.resize(static_cast<std::size_t>(std::max<std::int64_t>(newSize, 0)));
    position_ = std::min(position_, GetSize());
}

void TMemoryStream::Clear()
{
    data_.clear();
    position_ = 0;
}

void TMemoryStream::LoadFromFile(const std::string& fileName)
{
    TFileStream file(fileName, TFileMode::fmOpenRead);
    const std::int64_t size = file.GetSize();
    // Reads into a separate vector and moves it in only after ReadBuffer succeeds, so a failed
    // load leaves the stream as it was.
    std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
    file.ReadBuffer(data.data(), size);
    data_ = std::move(data);
    position_ = 0;
}

void TMemoryStream::SaveToFile(const std::string& fileName)
{
    // If WriteBuffer raises, Commit is never reached and the destructor discards the new content.
    TSafeFileStream file(fileName);
    file.WriteBuffer(data_.data(), GetSize());
    file.Commit();
}

} // namespace lumeno
