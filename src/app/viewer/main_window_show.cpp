// Showing a file in the viewer that suits it, and fitting it to the panel.

#include "app/common/file_list.h"
#include "app/common/name_cells.h"
#include "app/common/view_fit.h"
#include "app/viewer/main_window.h"
#include "platform/path_text.h"

#include <QToolButton>
#include <QTreeWidget>

namespace lumeno {

void TForm1::ShowFile(const std::string& Path)
{
    loader_->Show(Path);
}

void TForm1::FileRenamed(const std::string& From, const std::string& To)
{
    loader_->Renamed(From, To);
}

std::string TForm1::FileAfterShown() const
{
    int first = -1;
    for (int i = 0; i < SLV1->topLevelItemCount() && first < 0; ++i)
        if (SLV1->topLevelItem(i)->isSelected())
            first = i;
    if (first < 0) {
        // Nothing selected, as at start: the user steps on from the file shown, when it is listed.
        const std::string name = NameOf(CurrentFile());
        QTreeWidgetItem* found = FindNameRow(*SLV1, name);
        if (found && ItemPath(name) == CurrentFile())
            first = SLV1->indexOfTopLevelItem(found);
    }
    const int next = SlideIndex(SLV1->topLevelItemCount(), first, true);
    return next < 0 ? std::string() : ItemPath(SLV1->topLevelItem(next));
}

void TForm1::FitImageToPanel()
{
    loader_->FitToPanel();
}

void TForm1::ZoomOut1Click()
{
    if (OneSelected(SLV1))
        ShowFile(ItemPath(SLV1->selectedItems().first()));
}

void TForm1::AutoZoomClick()
{
    if (AutoZoom->isChecked())
        FitImageToPanel();
    else
        ZoomOut1Click();
}

void TForm1::RightMainResize()
{
    if (OneSelected(SLV1))
        FitImageToPanel();
}

} // namespace lumeno
