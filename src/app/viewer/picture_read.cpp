#include "app/viewer/picture_read.h"

#include "app/common/file_types.h"
#include "app/common/view_fit.h"
#include "imagelib/format_registry.h"
#include "imagelib/memory_budget.h"
#include "imagelib/pixel_graphic.h"
#include "platform/qt/worker_pool.h"

namespace lumeno {

namespace {

// A picture of more than MaxBytes, as a decoder that cannot scale gives it,
// at the size a viewer on Panel shows it.
void Bound(TPicture& Picture, QSize Panel, std::int64_t MaxBytes)
{
    TPixelGraphic& image = *Picture.Image;
    const QSize shown = FitToPanelSize(Panel, Picture.Full);
    const std::int64_t bytes = std::int64_t(image.GetWidth()) * image.GetHeight() * 3;
    if (MaxBytes <= 0 || bytes <= MaxBytes || !shown.isValid() || shown.width() >= image.GetWidth())
        return;
    auto reduced = std::make_unique<TPixelGraphic>();
    reduced->SetDimensions(shown.width(), shown.height(), pf24Bit);
    reduced->StretchFrom(image);
    reduced->SetFillColor(image.GetFillColor());
    Picture.Image = std::move(reduced);
}

} // namespace

QSize ReadPicture(const std::string& Path, QSize Panel, TPixelGraphic& Image)
{
    Image.SetReadWarningAction(pgwaIgnore);
    TGraphicInfo info;
    // Only JPEG decodes smaller; its header gives the picture's own size.
    if (Panel.isValid() && FileTypeOf(Path) == TFileType::ftJPG && GetGraphicFileInfo(Path, 0, info)) {
        const QSize full(info.Width, info.Height);
        const QSize decode = DecodeSize(Panel, full);
        if (decode != full && !decode.isEmpty()) {
            Image.LoadFromFileAtLeast(Path, decode.width(), decode.height());
            return full;
        }
    }
    Image.LoadFromFile(Path);
    return {Image.GetWidth(), Image.GetHeight()};
}

TPictureRead::TPictureRead(const std::string& Path, QSize Panel, TColor Fill, std::int64_t MaxBytes,
                           std::function<void()> Ready)
    : path_(Path), state_(std::make_shared<TState>())
{
    worker_ = std::make_unique<TWorkerPool>(
        1,
        [state = state_, Path, Panel, Fill, MaxBytes,
         Ready = std::move(Ready)](int) -> std::function<void()> {
            const auto stopped = [&state] { return state->Stop.load(); };
            TPicture picture;
            // Taken before the read: a change while reading makes the next showing read again.
            picture.Stamp = FileStampOf(Path);
            try {
                // Shared with the thumbnail workers; the picture leaves it read.
                const TMemoryBudgetScope budget(BackgroundMemoryBudget(), stopped);
                auto image = std::make_unique<TPixelGraphic>();
                image->SetFillColor(Fill);
                image->SetOnProgress([&stopped](TObject*, int, int, bool& Abort) { Abort = stopped(); });
                picture.Full = ReadPicture(Path, Panel, *image);
                // The handler must not travel with the picture past its job.
                image->SetOnProgress(nullptr);
                picture.Image = std::move(image);
                Bound(picture, Panel, MaxBytes);
                if (stopped())
                    picture.Image.reset();
            } catch (...) {
                picture.Image.reset();
            }
            {
                const std::lock_guard lock(state->Mutex);
                state->Picture = std::move(picture);
                state->Finished = true;
            }
            state->Done.notify_all();
            return [Ready] {
                if (Ready)
                    Ready();
            };
        });
    worker_->Start(1, 1);
}

TPictureRead::~TPictureRead()
{
    state_->Stop = true;
    worker_->Stop();
}

bool TPictureRead::Ready(const TFileStamp& Now) const
{
    return state_->Finished && state_->Picture.Image && state_->Picture.Stamp == Now;
}

TPicture TPictureRead::Take(const TFileStamp& Now)
{
    {
        std::unique_lock lock(state_->Mutex);
        state_->Done.wait(lock, [this] { return state_->Finished.load(); });
    }
    // Taken here: the worker has nothing more to announce.
    worker_->Stop();
    TPicture picture = std::move(state_->Picture);
    if (!(picture.Stamp == Now))
        picture.Image.reset();
    return picture;
}

} // namespace lumeno
