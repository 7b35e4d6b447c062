// Files dropped on the main window from other programs.

#include "app/common/list_drag.h"
#include "app/viewer/main_window.h"
#include "platform/qt/name_text.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace lumeno {

namespace {

std::vector<std::string> LocalFiles(const QMimeData* data)
{
    std::vector<std::string> files;
    // The program's own list drags are not shell drops.
    if (!data->hasUrls() || data->hasFormat(ListDragMimeType))
        return files;
    for (const QUrl& url : data->urls())
        if (const std::string file = LocalFileBytes(url); !file.empty())
            files.push_back(file);
    return files;
}

} // namespace

void TForm1::dragEnterEvent(QDragEnterEvent* Event)
{
    if (MoveDroppedFiles && !LocalFiles(Event->mimeData()).empty())
        Event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* Event)
{
    const std::vector<std::string> files = LocalFiles(Event->mimeData());
    if (files.empty() || !MoveDroppedFiles)
        return;
    Event->acceptProposedAction();
    MoveDroppedFiles(files);
}

} // namespace lumeno
