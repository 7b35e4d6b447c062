/*
 * Plans and runs the saving of thumbnails for a set of files. PlanThumbnailBatch turns captions
 * into source and target paths and numbers any target that would clash with a source or another
 * target. TThumbnailBatch::Start runs the plan on a worker task that makes and saves one cell per
 * item. It reports progress, per-file read errors, an error that ends the run, and completion
 * through the given events. current_ is written by the worker and read by the progress callback.
 */
#include "app/thumbs/thumbnail_batch.h"

#include "app/common/path_rules.h"
#include "app/thumbs/thumbnail_maker.h"
#include "imagelib/codec_options_scope.h"

#include <exception>
#include <filesystem>
#include <set>

namespace lumeno {

namespace {

bool Exists(const std::string& path)
{
    std::error_code error;
    // The error_code overload makes an unreadable path count as absent instead of throwing.
    return std::filesystem::exists(path, error);
}

} // namespace

// Cuts the caption at its first dot and keeps the dot. For example, prefix "thm_", caption
// "a.b.png" and type "JPG" give "thm_a.JPG". A caption without a dot gets one added.
std::string ThumbnailFileName(const std::string& Prefix, const std::string& Caption, const std::string& Type)
{
    const std::size_t dot = Caption.find('.');
    const std::string stem = dot == std::string::npos ? Caption + "." : Caption.substr(0, dot + 1);
    return Prefix + stem + Type;
}

// Puts the number before the last dot, so "thm_a.JPG" with 2 gives "thm_a_2.JPG". With no dot, or
// a dot only at the start, the number is appended, so ".x" gives ".x_2".
std::string NumberedFileName(const std::string& Name, int Number)
{
    const std::size_t dot = Name.rfind('.');
    const std::string suffix = "_" + std::to_string(Number);
    if (dot == std::string::npos || dot == 0)
        return Name + suffix;
    return Name.substr(0, dot) + suffix + Name.substr(dot);
}

std::vector<TBatchItem> PlanThumbnailBatch(const std::string& Folder, const std::vector<std::string>& Captions,
                                           const std::string& OutFolder, const std::string& Prefix,
                                           const std::string& Type)
{
    // Sources are taken first, so that when OutFolder equals Folder no target lands on a source.
    // All comparisons go through FoldedPath.
    std::set<std::string> taken;
    for (const std::string& caption : Captions)
        taken.insert(FoldedPath(Folder + caption));
    std::vector<TBatchItem> items;
    for (const std::string& caption : Captions) {
        const std::string name = ThumbnailFileName(Prefix, caption, Type);
        std::string target = OutFolder + name;
        // Numbering starts at 2 and rises until the name is free. For example, captions "a.png"
        // and "a.bmp" both produce "thm_a.JPG", so the second becomes "thm_a_2.JPG".
        for (int number = 2; taken.count(FoldedPath(target)); ++number)
            target = OutFolder + NumberedFileName(name, number);
        taken.insert(FoldedPath(target));
        // The last field records whether the target is already on disk, which is separate from the
        // clash check against taken.
        items.push_back({Folder + caption, target, Exists(target)});
    }
    return items;
}

void TThumbnailBatch::Start(std::vector<TBatchItem> Items, int Size, TColor Fill, TEvents Events)
{
    // Any running batch is stopped before the counters its worker writes are reset.
    Stop();
    saved_ = 0;
    current_ = 0;
    auto run = [this, Items = std::move(Items), Size, Fill, Events](TWorkerTask::TProgress& progress) {
        Run(progress, Items, Size, Fill, Events);
    };
    task_.Start(
        WithCodecOptions(CodecOptions(), std::move(run)),
        [this, onProgress = Events.OnProgress](int) { onProgress(current_); },
        [Events](std::exception_ptr error) {
            // A worker error is passed to OnWriteError with its message, and OnDone then gets
            // false. A clean finish gives OnDone(true).
            if (error) {
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception& e) {
                    Events.OnWriteError(e.what());
                }
            }
            Events.OnDone(!error);
        });
}

void TThumbnailBatch::Run(TWorkerTask::TProgress& Progress, const std::vector<TBatchItem>& Items, int Size,
                          TColor Fill, const TEvents& Events)
{
    // The stop check is handed to TThumbWork so cell making can poll the task.
    TThumbWork work([&Progress] { return Progress.Stopped(); });
    work.Cell.SetSaveColorResWarningAction(pgwaIgnore);
    const int count = static_cast<int>(Items.size());
    for (int i = 0; i < count; ++i) {
        Progress.Report(i, count);
        current_ = i;
        const TBatchItem& item = Items[static_cast<std::size_t>(i)];
        // A read or a cell cut short by a stop goes no further: Synchronize
        // and Report raise once stopped.
        if (!MakeThumbnailCell(item.Source, Size, Fill, work)) {
            Progress.Synchronize([&] { Events.OnReadError(item.Source, work.LoadError); });
            continue;
        }
        // A second Report between making the cell and saving it lets a stop end the run before the
        // file is written.
        Progress.Report(i, count);
        // A failed save is not caught here, so it ends Run with the exception.
        work.Cell.SaveToFile(item.Target);
        ++saved_;
    }
}

} // namespace lumeno
