/*
 * Runs a one-shot change watch through a TChangeNotify member: Create configures and enables it,
 * the first change disables it and calls onTerminate, and Terminate disables it without calling.
 */
#include "controls/shell/file_change_thread.h"

namespace lumeno {

std::shared_ptr<TFileChangeThread> TFileChangeThread::Create(const std::string& path, bool watchSubtree,
                                                             TChangeNotifies filter,
                                                             std::function<void()> onTerminate)
{
    std::shared_ptr<TFileChangeThread> watcher(new TFileChangeThread(std::move(onTerminate)));
    TChangeNotify& notify = watcher->notify_;
    notify.SetWatchFor(filter);
    notify.SetWatchSubtree(watchSubtree);
    notify.SetPathname(path);
    // Captures a raw pointer, so the watcher does not keep itself alive; notify_ is a member and
    // cannot outlive it.
    notify.OnChange = [raw = watcher.get()](TObject*) { raw->Changed(); };
    try {
        notify.SetEnabled(true);
    } catch (const EChangeNotify&) {
        // An unwatchable folder marks the watcher aborted, and it is still returned.
        watcher->aborted_ = true;
    }
    return watcher;
}

TFileChangeThread::TFileChangeThread(std::function<void()> onTerminate) : onTerminate_(std::move(onTerminate))
{
}

void TFileChangeThread::Terminate()
{
    if (!notify_.Enabled())
        return;
    // Set before disabling, so Aborted is already true once the watch ends.
    aborted_ = true;
    notify_.SetEnabled(false);
}

void TFileChangeThread::Changed()
{
    notify_.SetEnabled(false);
    // The notification may free this watcher.
    const std::function<void()> onTerminate = onTerminate_;
    onTerminate();
}

} // namespace lumeno
