#pragma once
// A picture for the main viewer, read while the user does something else:
// the start file's while the windows are made, the file after the one shown,
// or the whole picture of the one shown. A picture shown fitted at half its
// size or less is decoded at the fitted size where its format allows.

#include "platform/file_stamp.h"
#include "platform/types.h"

#include <QSize>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace lumeno {

class TPixelGraphic;
class TWorkerPool;

struct TPicture {
    std::unique_ptr<TPixelGraphic> Image;
    // The picture's own size; Image may be decoded smaller.
    QSize Full;
    // The file as it was before it was read.
    TFileStamp Stamp;
};

// Reads Path into Image on this thread for a viewer on Panel (an empty
// Panel: whole), as the main viewer reads: warnings are ignored, no box is
// shown. Returns the picture's own size; raises what the reader raises.
QSize ReadPicture(const std::string& Path, QSize Panel, TPixelGraphic& Image);

class TPictureRead {
public:
    // Starts reading Path on a worker for a viewer on Panel (an empty Panel:
    // whole). A picture of more than MaxBytes (0: no bound) is reduced to
    // the size the viewer shows. Ready, when given, runs on the main thread
    // once the picture can be taken, unless the read was stopped before.
    TPictureRead(const std::string& Path, QSize Panel, TColor Fill, std::int64_t MaxBytes = 0,
                 std::function<void()> Ready = {});
    // Stops the read and waits for its worker.
    ~TPictureRead();
    TPictureRead(const TPictureRead&) = delete;
    TPictureRead& operator=(const TPictureRead&) = delete;

    const std::string& Path() const { return path_; }
    // Whether Take would hand over a picture at once for the file as Now stamps it.
    bool Ready(const TFileStamp& Now) const;
    // What was read, once the worker is done (this waits for it); no image
    // when the read failed or the file no longer has the stamp Now.
    TPicture Take(const TFileStamp& Now);

private:
    struct TState {
        std::atomic<bool> Stop = false;
        std::mutex Mutex;
        std::condition_variable Done;
        std::atomic<bool> Finished = false;
        TPicture Picture;
    };

    std::string path_;
    std::shared_ptr<TState> state_;
    std::unique_ptr<TWorkerPool> worker_;
};

} // namespace lumeno
