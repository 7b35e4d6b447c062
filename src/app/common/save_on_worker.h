#pragma once
// Saving the picture of a view while its window keeps turning: the
// question a save may ask (a colour resolution the format cannot store) is
// asked at once, then a copy is written on the task's worker. A stopped
// save leaves the old file as it was.

#include "platform/qt/worker_task.h"

#include <string>

namespace lumeno {

class TPGImage;

// Starts Task on a copy of View's picture, the writer chosen by FileName's
// extension and set by the codec options of now. Raises what the question or
// a missing picture raise, nothing started then; false while Task runs.
bool StartSaveOnWorker(TWorkerTask& Task, TPGImage& View, const std::string& FileName,
                       TWorkerTask::TProgressEvent OnProgress, TWorkerTask::TDoneEvent OnDone);

} // namespace lumeno
