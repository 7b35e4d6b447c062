/*
 * Builds a modal picker with a prompt label, an image view and a three-panel status bar. Mouse
 * moves over the view's picture box are mapped to image coordinates, the pixel there is read and
 * its R, G and B values go to the status panels. A click stores that colour in FPicked and accepts
 * the dialog. Pick runs Prepare and then the modal loop, so FPicked holds a colour only when a
 * click ended the dialog.
 */
#include "app/converter/frm_gif_trans.h"

#include "app/common/window_holder.h"
#include "controls/shell/dfs_status_bar.h"
#include "controls/shell/dfs_status_panel.h"
#include "controls/shell/dfs_status_panels.h"
#include "imagelib/view/pg_image.h"
#include "platform/qt/normal_cursor.h"

#include <QLabel>
#include <QVBoxLayout>

namespace lumeno {

TfrmGIFTrans* frmGIFTrans() { return HeldWindow<TfrmGIFTrans>(); }

TfrmGIFTrans::~TfrmGIFTrans() = default;

TfrmGIFTrans::TfrmGIFTrans(QWidget* Parent) : QDialog(Parent)
{
    setObjectName("frmGIFTrans");
    setWindowTitle("GIF Transparency Selector");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(420, 380);

    Panel1 = new QLabel("Click on the color you want to be transparent...", this);
    Panel1->setObjectName("Panel1");
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setMinimumHeight(28);

    PGImage1 = new TPGImage(this);
    PGImage1->setObjectName("PGImage1");
    PGImage1->setFrameShape(QFrame::NoFrame);
    PGImage1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PGImage1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PGImage1->SetCenter(true);
    PGImage1->SetDither(false);
    PGImage1->SetStretch(sAlwaysKAR);

    StatusBar1 = new TdfsStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    // Three panels, indexed by spRed, spGreen and spBlue in PicBoxMouseMove, each 50 wide.
    for (int i = 0; i < 3; ++i)
        StatusBar1->Panels().Add().SetWidth(50);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    // Stretch factor 1, so the image takes all the height that the label and the status bar leave.
    layout->addWidget(PGImage1, 1);
    layout->addWidget(StatusBar1);

    TPicBox* box = PGImage1->GetPicBox();
    // Tracking reports moves with no button held; without it the colour panels would update only
    // while dragging.
    box->setMouseTracking(true);
    connect(box, &TPicBox::OnMouseMove, this,
            [this](TObject*, Qt::KeyboardModifiers, int X, int Y) { PicBoxMouseMove(X, Y); });
    connect(box, &TPicBox::OnMouseDown, this,
            [this](TObject*, Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y) { PicBoxMouseDown(X, Y); });
}

void TfrmGIFTrans::Prepare(TPixelGraphic& Image)
{
    // Reset so that closing without a click returns nothing instead of an earlier dialog's pick.
    FPicked.reset();
    PGImage1->AssignPixelGraphic(&Image);
}

std::optional<TColor> TfrmGIFTrans::Pick(TPixelGraphic& Image)
{
    Prepare(Image);
    // Held across exec(), so it lasts exactly as long as the modal loop.
    const TNormalCursor pointer;
    exec();
    return FPicked;
}

TColor TfrmGIFTrans::ColorAt(int X, int Y)
{
    // The view maps picture-box coordinates to image coordinates; FX and FY keep the last mapped
    // point.
    FX = PGImage1->PicBoxToImageX(X);
    FY = PGImage1->PicBoxToImageY(Y);
    TPixelGraphic* image = PGImage1->GetPixelGraphic();
    // With no image loaded the colour is 0.
    FColor = image ? image->GetPixelColor(FX, FY) : 0;
    return FColor;
}

void TfrmGIFTrans::PicBoxMouseMove(int X, int Y)
{
    const TColor color = ColorAt(X, Y);
    TdfsStatusPanels& panels = StatusBar1->Panels();
    panels[spRed].SetText("R=" + std::to_string(GetRValue(color)));
    panels[spGreen].SetText("G=" + std::to_string(GetGValue(color)));
    panels[spBlue].SetText("B=" + std::to_string(GetBValue(color)));
}

void TfrmGIFTrans::PicBoxMouseDown(int X, int Y)
{
    // The colour under the click itself, not the last one pointed at.
    PicBoxMouseMove(X, Y);
    // FColor was just set by the call above for this very point.
    FPicked = FColor;
    accept();
}

} // namespace lumeno
