// Help pages and the panel's background colour.

#include "app/common/help.h"
#include "app/viewer/main_window.h"
#include "platform/dialogs.h"

#include <QColorDialog>

namespace lumeno {

void TForm1::ShowHelpContext(int Context)
{
    if (!ShowHelp(Context))
        ShowMessage("The help pages could not be opened");
}

void TForm1::SetColor1Click()
{
    const QColor chosen = QColorDialog::getColor(RightMain->palette().color(QPalette::Window), this,
                                                 "Color", QColorDialog::DontUseNativeDialog);
    // The dialog starts from the panel's current colour; a cancelled dialog gives an invalid
    // colour and nothing changes.
    if (chosen.isValid())
        SetPanelColor(chosen, true);
}

void TForm1::SetPanelColor(const QColor& Color, bool Chosen)
{
    QPalette pal = RightMain->palette();
    pal.setColor(QPalette::Window, Color);
    RightMain->setPalette(pal);
    // The flag only ever turns on: once a chosen colour is recorded, later calls with false leave
    // it set.
    colorChanged_ = colorChanged_ || Chosen;
}

} // namespace lumeno
