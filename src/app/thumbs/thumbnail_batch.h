#pragma once
// Saving thumbnails of selected files: the names a batch writes, and the
// batch itself on a worker. Names never replace the source, nor a file the
// same batch wrote; a read failure is reported and the batch goes on, a
// write failure is reported and ends it.

#include "platform/qt/worker_task.h"
#include "platform/types.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace lumeno {

// Prefix + the caption up to and including its first '.' (one is added when
// it has none) + the type: "thm_" "my.photo.jpg" "JPG" -> "thm_my.JPG".
std::string ThumbnailFileName(const std::string& Prefix, const std::string& Caption, const std::string& Type);

// Name with "_2", "_3" ... before its extension.
std::string NumberedFileName(const std::string& Name, int Number);

struct TBatchItem {
    std::string Source;
    std::string Target;
    // The target exists and is none of this batch's files: ask first.
    bool Exists = false;
};

// One item per caption, in order: Folder and OutFolder end with '/'. A
// target that is a source of the batch or an earlier target (compared
// without regard to case, as some disks do) takes the next free number.
std::vector<TBatchItem> PlanThumbnailBatch(const std::string& Folder, const std::vector<std::string>& Captions,
                                           const std::string& OutFolder, const std::string& Prefix,
                                           const std::string& Type);

class TThumbnailBatch {
public:
    struct TEvents {
        // Every TWorkerTask::ProgressIntervalMs while the batch runs: the
        // item in work.
        std::function<void(int Index)> OnProgress;
        // A file that cannot be read, and why: the batch goes on.
        std::function<void(const std::string& Path, const std::string& Reason)> OnReadError;
        // A write that failed: the batch ends.
        std::function<void(const std::string& Text)> OnWriteError;
        std::function<void(bool Completed)> OnDone;
    };

    // Events run on the main thread; a read error is waited for.
    void Start(std::vector<TBatchItem> Items, int Size, TColor Fill, TEvents Events);
    // Ends the batch and waits for it: the read in work ends at its next
    // row, and nothing of that item is saved; OnDone does not follow.
    void Stop() { task_.Stop(); }
    bool Running() const { return task_.Running(); }
    // Closing Window while a batch runs waits for it.
    void KeepOpen(QWidget* Window) { task_.KeepOpen(Window); }
    // The thumbnails written so far by the last batch; final once it ended.
    int Saved() const { return saved_; }

private:
    void Run(TWorkerTask::TProgress& Progress, const std::vector<TBatchItem>& Items, int Size, TColor Fill,
             const TEvents& Events);

    std::atomic<int> saved_ = 0;
    std::atomic<int> current_ = 0;
    TWorkerTask task_;
};

} // namespace lumeno
