// Showing a file in the viewer that suits it, and fitting it to the panel.

#include "app/common/file_list.h"
#include "app/common/view_fit.h"
#include "app/viewer/main_window.h"

#include <QFileInfo>
#include <QToolButton>
#include <QTreeWidget>

namespace lumeno {

void TForm1::ShowFile(const std::string& Path)
{
    loader_->Show(Path);
}

std::string TForm1::FileAfterShown() const
{
    int first = -1;
    for (int i = 0; i < SLV1->topLevelItemCount() && first < 0; ++i)
        if (SLV1->topLevelItem(i)->isSelected())
            first = i;
    // Nothing selected, as at start: the user steps on from the file shown.
    if (first < 0)
        first = ShownRow();
    const int next = SlideIndex(SLV1->topLevelItemCount(), first, true);
    return next < 0 ? std::string() : ItemPath(SLV1->topLevelItem(next)->text(0));
}

int TForm1::ShownRow() const
{
    const QString name = QFileInfo(QString::fromStdString(CurrentFile())).fileName();
    if (ItemPath(name) != CurrentFile())
        return -1;
    const QList<QTreeWidgetItem*> found = SLV1->findItems(name, Qt::MatchExactly, 0);
    return found.isEmpty() ? -1 : SLV1->indexOfTopLevelItem(found.first());
}

void TForm1::FitImageToPanel()
{
    loader_->FitToPanel();
}

void TForm1::ZoomIn1Click()
{
    FitImageToPanel();
}

void TForm1::ZoomOut1Click()
{
    if (OneSelected(SLV1))
        ShowFile(ItemPath(SLV1->selectedItems().first()->text(0)));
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
