/*
 * Keeps one parsed hive per file name, in step with the file on disk through a stat stamp. Read
 * and Change take the object's mutex, and Refresh reparses whenever a fresh stamp differs from the
 * recorded one. Change runs the edit on the cached hive. Only when the edit reports a change does
 * Write lock the folder, replay the edit on a reread if the file changed meanwhile, and write the
 * whole text. Load records the stamp it read against, and Write records the stamp of what it
 * wrote.
 */
#include "platform/qt/registry/hive_file.h"

#include "platform/fd.h"
#include "platform/qt/registry/registry.h"
#include "platform/regular_file.h"
#include "platform/stream.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumeno {

namespace {

// The reason in a stream's message naming File.
std::string ReasonFor(const std::string& File, const std::exception& Error)
{
    const std::string message = Error.what();
    const std::string named = "\"" + File + "\". ";
    // When the message holds the quoted file name followed by ". ", only the rest is kept, since
    // RaiseCannotWrite names the file itself. A message without it is kept whole.
    const std::size_t at = message.find(named);
    return at == std::string::npos ? message : message.substr(at + named.size());
}

void WriteWhole(const std::string& File, const QByteArray& Text)
{
    TSafeFileStream out(File);
    out.WriteBuffer(Text.constData(), Text.size());
    out.Commit();
}

} // namespace

std::shared_ptr<THiveFile> THiveFile::Of(const std::string& FileName)
{
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<THiveFile>> files;
    const std::lock_guard lock(mutex);
    // Entries are never removed, and the key is the name as given, so two spellings of one path
    // get two objects.
    std::shared_ptr<THiveFile>& file = files[FileName];
    if (!file)
        file = std::make_shared<THiveFile>(FileName);
    return file;
}

THiveFile::TStamp THiveFile::StampNow() const
{
    struct stat st {};
    // A failed stat keeps its errno with an empty file stamp, so a file that appears or vanishes
    // compares as a change.
    if (::stat(fileName_.c_str(), &st) != 0)
        return {errno, {}};
    return {0, FileStampOf(st)};
}

void THiveFile::Refresh()
{
    const TStamp now = StampNow();
    if (!stamp_ || !(*stamp_ == now))
        Load(now);
}

void THiveFile::Load(const TStamp& Stamp)
{
    hive_ = {};
    damaged_.reset();
    unreadable_.clear();
    stamp_ = Stamp;
    // A missing file or folder is an empty hive with no error, so the first Change can create it.
    if (Stamp.Error == ENOENT || Stamp.Error == ENOTDIR)
        return; // no hive yet
    QFile file(QString::fromStdString(fileName_));
    if (!IsRegularFile(fileName_)) {
        unreadable_ = Stamp.Error ? std::strerror(Stamp.Error) : "not a regular file";
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        unreadable_ = file.errorString().toStdString();
        return;
    }
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        unreadable_ = file.errorString().toStdString();
        return;
    }
    bool complete = true;
    hive_ = TIniHive::Parse(text, complete);
    // The whole text is held so that KeepDamagedFile can save it before the first write replaces
    // it.
    if (!complete)
        damaged_ = text;
}

bool THiveFile::Change(const TEdit& Edit)
{
    const std::lock_guard lock(mutex_);
    Refresh();
    try {
        // An edit that changed nothing writes nothing, even to a damaged or unreadable file.
        if (!Edit(hive_))
            return false;
        Write(Edit);
    } catch (...) {
        // The hive may hold a change the file lacks: read the file afresh.
        stamp_.reset();
        throw;
    }
    return true;
}

void THiveFile::Write(const TEdit& Edit)
{
    const std::filesystem::path folder = std::filesystem::path(fileName_).parent_path();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        RaiseCannotWrite(ec.message());
    // Held while the file is read and written, so another program's change
    // is neither lost nor half read. Where locks are not kept (some network
    // file systems), writing goes on without.
    const TFd locked(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (locked.Get() < 0)
        RaiseCannotWrite(std::strerror(errno));
    ::flock(locked.Get(), LOCK_EX);
    // If another program changed the file since it was read, the edit is replayed on the reread
    // hive, so the write holds both changes.
    if (!(StampNow() == *stamp_)) {
        Refresh();
        Edit(hive_);
    }
    // An unreadable existing file stops the write here, before anything is replaced.
    if (!unreadable_.empty())
        RaiseCannotWrite(unreadable_);
    try {
        KeepDamagedFile();
        WriteWhole(fileName_, hive_.Text());
    } catch (const std::exception& e) {
        RaiseCannotWrite(ReasonFor(fileName_, e));
    }
    damaged_.reset();
    stamp_ = StampNow();
}

void THiveFile::KeepDamagedFile() const
{
    if (!damaged_)
        return;
    std::string backup = fileName_ + ".corrupt";
    std::error_code ec;
    // symlink_status makes a dangling link count as a taken name too.
    for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(backup, ec)); ++n)
        backup = fileName_ + ".corrupt." + std::to_string(n);
    WriteWhole(backup, *damaged_);
}

bool THiveFile::CanWrite() const
{
    std::filesystem::path path = fileName_;
    std::error_code ec;
    // Climbs to the nearest existing ancestor. For "/home/u/.config/app/r.ini" with only .config
    // present, write and search access on .config decide, since that is where the folders would be
    // made.
    while (!std::filesystem::exists(path, ec) && path.has_relative_path())
        path = path.parent_path();
    const bool isFile = path == std::filesystem::path(fileName_);
    return ::access(path.c_str(), isFile ? W_OK : W_OK | X_OK) == 0;
}

void THiveFile::RaiseCannotWrite(const std::string& Reason) const
{
    throw ERegistryException("Cannot write the registry file " + fileName_ + ": " + Reason);
}

} // namespace lumeno
