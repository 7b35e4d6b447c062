/*
 * Contour dialog with a rectangular kernel. Slider 1 is the standard deviation, starting at 1.00.
 * Slider 2 is the strength from 100 to 1000%. The radio pair chooses a white or black background,
 * and ApplySettings passes a white-background flag to the kernel.
 */
#include "imagelib/view/contour_filter_dialog.h"

#include "imagelib/pg_messages.h"

namespace lumeno {

TContourFilterDialog::TContourFilterDialog(QObject* Owner) : TConvFilterDialog(Owner, msgContour, 100, 100)
{
    FDistributionShape = dsRect;
    // Overrides the base's 10..100% strength range, so the starting position of 100 sits at the
    // minimum.
    Slider2.Min = 100;
    Slider2.Max = 1000;
    Slider2.Frequency = 100;
    Slider2.MinText = "100%";
    Slider2.MaxText = "1000%";
    HasRadioButtons = true;
    Radio1Checked = true;
    InitTexts();
    Initialize();
}

void TContourFilterDialog::InitTexts()
{
    TConvFilterDialog::InitTexts();
    Radio1Caption = GetPGLangStr(msgWhite);
    Radio2Caption = GetPGLangStr(msgBlack);
}

void TContourFilterDialog::ApplySettings(TPGFilter& Filter) const
{
    // The last argument is true for a white background, which is radio 1.
    static_cast<TConvFilter&>(Filter).SetContourKernel(
        FDistributionShape, FUseDistance, Slider1.Position / 100.0L, Slider2.Position, !GetBlackBk());
}

void TContourFilterDialog::SaveValues()
{
    TConvFilterDialog::SaveValues();
    // Keeps the background choice beside the base's two slider positions, so a cancel restores
    // both.
    FKeptBlackBk = GetBlackBk();
}

void TContourFilterDialog::RestoreValues()
{
    TConvFilterDialog::RestoreValues();
    SetBlackBk(FKeptBlackBk);
}

void TContourFilterDialog::SetBlackBk(bool Value)
{
    Radio2Checked = Value;
    Radio1Checked = !Value;
}

} // namespace lumeno
