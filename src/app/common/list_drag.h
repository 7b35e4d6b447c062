#pragma once
// What a drag from one of the program's file lists carries: the list's
// folder, the selected files' names and the list's tag (1 = the main
// window's list). Receivers (incremental rename, album, sheet creator,
// editor, converter) read it, and read files dragged from a file manager the
// same way (tag 0). Folder and names are the file system's bytes.

#include <optional>
#include <string>
#include <vector>

class QMimeData;

namespace lumeno {

struct TListDrag {
    std::string Folder;
    std::vector<std::string> Names;
    int Tag = 0;

    // Folder + '/' + name for every name.
    std::vector<std::string> Paths() const;
};

inline constexpr const char* ListDragMimeType = "application/x-lumeno-list-items";

// A new MIME data object holding the drag (the caller or the drag owns it).
QMimeData* EncodeListDrag(const TListDrag& Drag);
// The drag a MIME object holds: the program's own, else its local files
// (one folder when they share one, else "/" with paths below it); nothing
// when it holds neither or a damaged one.
std::optional<TListDrag> DecodeListDrag(const QMimeData* Data);
// Whether a drag may be dropped where list drags are taken.
bool CarriesListDrag(const QMimeData* Data);

} // namespace lumeno
