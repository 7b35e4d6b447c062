/*
 * Turns a drag from the program's own file lists into one picture path and hands that path to a
 * loader. For enter and move events, HandleListDrop accepts the drag only when the data carries a
 * list drag. On a drop it decodes the data, builds the path with DroppedPath, turns away files
 * that are not pictures with a message, and shows the text of any exception the loader throws. It
 * returns true for every event it takes.
 */
#include "app/editor/list_drop.h"

#include "app/common/file_types.h"
#include "app/editor/edit_ops.h"
#include "app/editor/editor_host.h"
#include "platform/dialogs.h"
#include "platform/path_text.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include <exception>

namespace lumeno {

std::string DroppedPath(const TListDrag& Drag)
{
    // Zero names or more than one name give an empty path. HandleListDrop still accepts such a
    // drop but loads nothing.
    if (Drag.Names.size() != 1)
        return {};
    std::string folder = Drag.Folder;
    // A drag without its own folder takes the tree's folder when Tag is 1, and the thumbnail
    // folder for any other tag.
    if (folder.empty())
        folder = Drag.Tag == 1 ? EditorHost().TreeFolder() : EditorHost().ThumbFolder();
    return IncludeTrailingSlash(folder) + Drag.Names.front();
}

bool HandleListDrop(QEvent* Event, const std::function<void(const std::string&)>& Load)
{
    if (Event->type() == QEvent::DragEnter || Event->type() == QEvent::DragMove) {
        auto* drag = static_cast<QDragMoveEvent*>(Event);
        if (!CarriesListDrag(drag->mimeData()))
            return false;
        drag->acceptProposedAction();
        return true;
    }
    if (Event->type() != QEvent::Drop)
        return false;
    auto* drop = static_cast<QDropEvent*>(Event);
    const auto drag = DecodeListDrag(drop->mimeData());
    // Data that does not decode is left to the default event handling.
    if (!drag)
        return false;
    drop->acceptProposedAction();
    const std::string path = DroppedPath(*drag);
    if (path.empty())
        return true;
    if (!IsPictureFile(path)) {
        ShowMessage("Can't edit " + path);
        return true;
    }
    try {
        Load(path);
    } catch (const std::exception& e) {
        ShowMessage(e.what());
    }
    return true;
}

} // namespace lumeno
