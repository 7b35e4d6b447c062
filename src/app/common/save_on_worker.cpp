/*
 * Starts a save whose one possible question is asked on the calling thread before anything runs. A
 * copy of the view's picture, set to ask nothing, is then written on the worker, with the worker's
 * progress forwarded to the task. The codec options in force at the call are bound to the worker's
 * run.
 */
#include "app/common/save_on_worker.h"

#include "imagelib/codec_options_scope.h"
#include "imagelib/format_registry.h"
#include "imagelib/pg_exceptions.h"
#include "imagelib/pg_messages.h"
#include "imagelib/pixel_graphic.h"
#include "imagelib/stoppable_save.h"
#include "imagelib/view/pg_image.h"

#include <memory>

namespace lumeno {

bool StartSaveOnWorker(TWorkerTask& Task, TPGImage& View, const std::string& FileName,
                       TWorkerTask::TProgressEvent OnProgress, TWorkerTask::TDoneEvent OnDone)
{
    // Nothing is checked, asked or copied while a save is running.
    if (Task.Running())
        return false;
    TPixelGraphic* image = View.GetPixelGraphic();
    if (!image)
        throw EPGEmpty(GetPGLangStrS1(msgIsEmpty, "PixelGraphic"));
    // The question is asked here; the worker's copy does not ask again.
    image->SetSaveColorResWarningAction(View.GetSaveColorResWarningAction());
    ConfirmSave(*image, ExtractFormatExtension(FileName));
    // The shared copy is captured by the lambda and lives until the worker finishes, apart from
    // the view's picture.
    auto copy = std::make_shared<TPixelGraphic>();
    copy->Assign(image);
    copy->SetSaveColorResWarningAction(pgwaIgnore);
    auto save = [copy, FileName](TWorkerTask::TProgress& progress) {
        // progress is captured by reference and is valid only while the worker runs this lambda.
        copy->SetOnProgress([&progress](TObject*, int step, int max, bool&) { progress.Report(step, max); });
        SaveToFileStoppable(*copy, FileName);
    };
    return Task.Start(WithCodecOptions(CodecOptions(), std::move(save)), std::move(OnProgress),
                      std::move(OnDone));
}

} // namespace lumeno
