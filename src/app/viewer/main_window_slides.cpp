// The slide show: stepping through the list by hand or on the timer.

#include "app/viewer/file_list_model.h"
#include "app/viewer/file_list_view.h"
#include "app/viewer/main_window.h"
#include "platform/dialogs.h"
#include "platform/qt/qt_dialogs.h"

#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

namespace lumeno {

namespace {

void Step(TFileListView* list, bool forward)
{
    const std::vector<int> selected = list->SelectedRows();
    const int index = list->Model().Neighbour(selected.empty() ? -1 : selected.front(), forward);
    if (index >= 0)
        list->SelectRow(index);
}

} // namespace

// A step before the rows are there is taken once they are.
void TForm1::NextImageButtonClick()
{
    SLV1->WhenFilled([this] { Step(SLV1, true); });
}

void TForm1::PreviousImageButtonClick()
{
    SLV1->WhenFilled([this] { Step(SLV1, false); });
}

void TForm1::LumenoBtnClick()
{
    if (SLV1->Model().Count() == 0) {
        LumenoBtn->setChecked(false);
        Timer1->stop();
        Bookmarks1->setEnabled(true);
        ShowMessage("You must select a directory with files to run a Lumeno");
        return;
    }
    if (SLV1->SelectedRows().empty()) {
        SLV1->SelectRow(0);
        ShowFile(RowPath(0));
    }
    const bool running = LumenoBtn->isChecked();
    Timer1->setInterval(UpDown1->value() * 1000);
    if (running)
        Timer1->start();
    else
        Timer1->stop();
    Bookmarks1->setEnabled(!running);
}

void TForm1::UpDown1Click()
{
    Timer1->setInterval(UpDown1->value() * 1000);
}

void TForm1::Timer1Timer()
{
    // A box still open from the last picture: show the next one after it closes.
    if (TQtDialogs::BoxOpen())
        return;
    NextImageButtonClick();
}

} // namespace lumeno
