/*
 * Prints pictures to a preview printer from a worker thread. Start begins the printer document,
 * takes its printable area, and runs Record in a TWorkerTask. Record reads and resamples each
 * picture off the main thread and records it through Progress.Synchronize, reporting counts that
 * feed the gauge. Done or Stop then call End, which ends the document, resets the panel, disables
 * the Esc action and fires the ended callback.
 */
#include "app/desktop/image_print_job.h"

#include "app/common/file_types.h"
#include "controls/media/preview_printer.h"
#include "controls/shell/dfs_status_panels.h"
#include "platform/dialogs.h"
#include "platform/exception.h"
#include "platform/qt/asking_window.h"

#include <QAction>
#include <QWidget>

namespace lumeno {

namespace {

// Readers and the resampler stop at a raised abort, not at an exception
// thrown through them; handing the picture over then ends the job.
TPGProgressEvent AbortWhenStopped(TWorkerTask::TProgress& Progress, int Printed, int Count)
{
    // Progress is captured by reference, so the event is valid only while Record's Progress lives;
    // Report's EWorkStopped becomes the Abort flag.
    return [&Progress, Printed, Count](TObject*, int, int, bool& Abort) {
        try {
            Progress.Report(Printed, Count);
        } catch (const EWorkStopped&) {
            Abort = true;
        }
    };
}

} // namespace

TImagePrintJob::TImagePrintJob(QWidget& Window) : QObject(&Window), window_(Window)
{
    // Owned by this QObject; enabled only while a job runs.
    stop_ = new QAction(this);
    stop_->setObjectName("StopPrintImage");
    stop_->setShortcut(Qt::Key_Escape);
    stop_->setEnabled(false);
    Window.addAction(stop_);
    connect(stop_, &QAction::triggered, this, &TImagePrintJob::Stop);
}

bool TImagePrintJob::Start(TPreviewPrinter& PP1, const std::vector<std::string>& Paths,
                           TdfsStatusPanel& Gauge, TEndedEvent Ended)
{
    if (Running())
        return false;
    printer_ = &PP1;
    gauge_ = &Gauge;
    ended_ = std::move(Ended);
    gauge_->SetPanelType(sptGauge);
    gauge_->GaugeAttrs().SetPosition(0);
    stop_->setEnabled(true);
    // The printer's page is known once the document starts: a page setup
    // made since the last document counts.
    PP1.BeginDoc();
    const TPrintArea area = PrintableArea(PP1);
    task_.Start([this, Paths, area](TWorkerTask::TProgress& progress) { Record(progress, Paths, area); },
                [this](int percent) { gauge_->GaugeAttrs().SetPosition(percent); },
                [this](std::exception_ptr error) { Done(error); });
    return true;
}

void TImagePrintJob::Record(TWorkerTask::TProgress& Progress, const std::vector<std::string>& Paths,
                            const TPrintArea& Area)
{
    // The total is every path, pictures or not, so with 3 pictures among 4 paths the count ends at
    // 3 of 4.
    const int count = int(Paths.size());
    int printed = 0;
    for (const std::string& path : Paths) {
        if (!IsPictureFile(path))
            continue;
        TPrintPicture picture;
        try {
            picture = ReadPrintPicture(path, Area, AbortWhenStopped(Progress, printed, count));
        } catch (const std::exception& e) {
            const std::string reason = e.what();
            // The failure is shown through Synchronize, and the loop moves on to the next path.
            Progress.Synchronize([this, &reason] { SayUnreadable(reason); });
            continue;
        }
        // Raises instead once stopped: a picture cut short is never recorded.
        Progress.Synchronize([this, printed, &picture] { RecordPrintPicture(*printer_, printed, picture); });
        Progress.Report(++printed, count);
    }
}

void TImagePrintJob::SayUnreadable(const std::string& Reason)
{
    const TAskingWindow asking(&window_);
    ShowMessage(WithReason("Error reading image file", Reason));
}

void TImagePrintJob::Done(std::exception_ptr Error)
{
    // Completed only when the worker ended without an exception.
    End(!Error);
    if (!Error)
        return;
    const TAskingWindow asking(&window_);
    try {
        std::rethrow_exception(Error);
    } catch (const std::exception& e) {
        ShowMessage(e.what());
    }
}

void TImagePrintJob::Stop()
{
    if (!Running())
        return;
    task_.Stop();
    // Stop ends the document itself, so the pages recorded so far remain.
    End(false);
}

void TImagePrintJob::End(bool Completed)
{
    printer_->EndDoc();
    gauge_->SetPanelType(sptNormal);
    stop_->setEnabled(false);
    if (ended_)
        ended_(Completed);
}

} // namespace lumeno
