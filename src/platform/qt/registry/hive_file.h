#pragma once
// One hive file, shared by every registry object of the process: read once,
// and again only when another program has changed it; each change writes
// the whole file once, through the safe save, so a full disk or a crash
// leaves the old file whole. Changes of two programs at once are taken one
// after the other, each on the other's result. An existing file that cannot
// be read is never replaced; a damaged one is kept aside as
// "<file>.corrupt" (or ".corrupt.N") before its first change.

#include "platform/file_stamp.h"
#include "platform/qt/registry/ini_hive.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace lumeno {

class THiveFile {
public:
    // Edits the hive; returns whether it changed anything.
    using TEdit = std::function<bool(TIniHive&)>;

    // The process's one object for that file.
    static std::shared_ptr<THiveFile> Of(const std::string& FileName);
    explicit THiveFile(std::string FileName) : fileName_(std::move(FileName)) {}

    // Look's result on the hive as the file now holds it.
    template <class F> auto Read(F&& Look)
    {
        const std::lock_guard lock(mutex_);
        Refresh();
        return Look(std::as_const(hive_));
    }
    // Edits the hive as the file now holds it and, when that changed
    // anything, writes the file; returns whether it did. Raises
    // ERegistryException, naming the file and the reason, when the file
    // cannot be written: the file and what reads from it stay as they were.
    bool Change(const TEdit& Edit);
    // Whether the file could be written (or created, with its folders).
    bool CanWrite() const;

private:
    struct TStamp {
        int Error = 0;
        TFileStamp File;
        bool operator==(const TStamp& Other) const
        {
            return Error == Other.Error && File.SameContents(Other.File);
        }
    };

    TStamp StampNow() const;
    void Refresh();
    void Load(const TStamp& Stamp);
    void Write(const TEdit& Edit);
    void KeepDamagedFile() const;
    [[noreturn]] void RaiseCannotWrite(const std::string& Reason) const;

    std::mutex mutex_;
    const std::string fileName_;
    TIniHive hive_;
    // Of the file the hive was read from; none when it must be read again.
    std::optional<TStamp> stamp_;
    // The file's text while it could not all be parsed.
    std::optional<QByteArray> damaged_;
    // Why an existing file could not be read; empty when it could.
    std::string unreadable_;
};

} // namespace lumeno
