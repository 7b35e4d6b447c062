#pragma once
// What the other windows ask of the main window's file list: its folder and
// masks, its items and selection, a refill, a file selected and shown; and
// the two windows the main window joins them to. The main window installs
// its own once at start-up; tests install fakes.

#include <string>
#include <vector>

namespace lumeno {

class TMainListHost {
public:
    virtual ~TMainListHost() = default;
    // The folder the main list shows, which the commands act on; "" when it
    // shows none (then they do nothing).
    virtual std::string Folder() const = 0;
    // The main file mask, ';'-terminated patterns ("*.jpg;*.gif;...").
    virtual std::string Mask() const = 0;
    // The mask the main list is filled with: "*.*;" while it shows all files.
    virtual std::string ListMask() const = 0;
    // Captions of the main list: all of them, and the selected ones, in list
    // order.
    virtual std::vector<std::string> ListCaptions() const = 0;
    virtual std::vector<std::string> SelectedCaptions() const = 0;
    // The main list filled again for its folder and sorted.
    virtual void Refill() = 0;
    // The main window's Update1Click: sort column reset, list refilled.
    virtual void Update1Click() = 0;
    // Selects the caption in the main list, scrolls it into view and shows
    // the file; false when it is not listed.
    virtual bool SelectAndShow(const std::string& Caption) = 0;
    // The thumbnail explorer refreshed when it shows Folder.
    virtual void FolderChanged(const std::string& Folder) = 0;
    // The thumbnail-sheet creator shown.
    virtual void ShowSheetCreator() = 0;
};

// The installed host; nullptr until the main window installs one. The
// caller keeps ownership.
TMainListHost* MainListHost();
void SetMainListHost(TMainListHost* Host);

} // namespace lumeno
