// Showing a file in the viewer that suits it, and fitting it to the panel.

#include "app/viewer/file_list_model.h"
#include "app/viewer/file_list_view.h"
#include "app/viewer/main_window.h"
#include "platform/path_text.h"

#include <QToolButton>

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
    const std::vector<int> selected = SLV1->SelectedRows();
    int first = selected.empty() ? -1 : selected.front();
    if (first < 0) {
        // Nothing selected: the user steps on from the file shown, when it is listed.
        const std::string name = NameOf(CurrentFile());
        if (ItemPath(name) == CurrentFile())
            first = SLV1->Model().Find(name);
    }
    const int next = SLV1->Model().Neighbour(first, true);
    return next < 0 ? std::string() : RowPath(next);
}

void TForm1::FitImageToPanel()
{
    loader_->FitToPanel();
}

void TForm1::ZoomOut1Click()
{
    if (OneSelected(SLV1))
        ShowFile(SelectedPath());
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
