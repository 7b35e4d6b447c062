/*
 * Runs one wallpaper job at a time in the background. Start plans the job on the caller's side,
 * keeps the backend in backend_, shows a busy cursor and gives the job to a one-thread worker
 * pool. The closure the job returns calls Finish, reports any error and then calls Done.
 */
#include "app/desktop/wallpaper_setter.h"

#include "imagelib/codec_options_scope.h"
#include "platform/dialogs.h"
#include "platform/qt/worker_pool.h"

#include <QCursor>
#include <QGuiApplication>

namespace lumeno {

TWallpaperSetter::TWallpaperSetter() = default;

TWallpaperSetter::~TWallpaperSetter()
{
    Stop();
}

bool TWallpaperSetter::Start(const std::string& File, const std::string& Tile, const std::string& Style,
                             std::unique_ptr<TWallpaperBackend> Backend, TDone Done)
{
    // A second request while one is running is refused, not queued.
    if (busy_)
        return false;
    const std::optional<TWallpaperJob> job = PlanWallpaper(File, Tile, Style, Backend != nullptr);
    if (!job)
        return false;
    pool_.reset(); // the last command's pool, stopped when it finished
    // Kept in the member because the job dereferences it after Start returns.
    backend_ = std::move(Backend);
    busy_ = true;
    QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    auto run = [this, job = *job, Done](int) -> std::function<void()> {
        const TWallpaperOutcome outcome = RunWallpaperJob(job, *backend_);
        return [this, outcome, Done] {
            Finish();
            if (!outcome.Error.empty())
                MessageDlg(outcome.Error, TMsgDlgType::mtError, mbOK);
            if (Done)
                Done(outcome);
        };
    };
    pool_ = std::make_unique<TWorkerPool>(1, WithCodecOptions(CodecOptions(), std::move(run)));
    pool_->Start(1, 1);
    return true;
}

void TWallpaperSetter::Stop()
{
    if (busy_)
        Finish();
}

void TWallpaperSetter::Finish()
{
    pool_->Stop();
    busy_ = false;
    // Matches the setOverrideCursor call in Start.
    QGuiApplication::restoreOverrideCursor();
}

} // namespace lumeno
