#pragma once
// A one-shot watcher: waits for the first change in one folder, then stops;
// its end-notification runs on the main thread. The watch has a thread of
// its own, which is joined when the watcher stops, is terminated or goes.

#include "controls/shell/change_notify.h"

#include <functional>
#include <memory>
#include <string>

namespace lumeno {

class TFileChangeThread {
public:
    // Starts at once. onTerminate runs on the main thread after a change,
    // never after Terminate() and never when the folder cannot be watched;
    // it may free the watcher.
    static std::shared_ptr<TFileChangeThread> Create(const std::string& path, bool watchSubtree,
                                                     TChangeNotifies filter, std::function<void()> onTerminate);
    // Main thread: stops the watch at once.
    void Terminate();
    // True when the watch ended without a change (stopped or unwatchable).
    bool Aborted() const { return aborted_; }
    const std::string& Path() const { return notify_.Pathname(); }

private:
    explicit TFileChangeThread(std::function<void()> onTerminate);
    void Changed();

    TChangeNotify notify_;
    std::function<void()> onTerminate_;
    bool aborted_ = false;
};

} // namespace lumeno
