/*
 * Brightness, contrast and gamma dialog with a preview and an RGB-or-luma choice. Slider 1 holds
 * brightness from -100 to 100. Sliders 2 and 3 hold exponents from -100 to 100 that map to factors
 * 5^(p/100), which span 0.20 to 5.00. ApplySettings pushes the positions and the radio choice into
 * the filter. SaveValues and RestoreValues keep them across a cancelled run.
 */
#include "imagelib/view/bcg_filter_dialog.h"

#include "imagelib/pg_messages.h"

#include <algorithm>
#include <cmath>

namespace lumeno {

TBCGFilterDialog::TBCGFilterDialog(QObject* Owner) : TPreviewFilterDialog(Owner)
{
    HasPreview = true;
    HasRadioButtons = true;
    Radio1Checked = true;
    for (int n = 1; n <= 3; ++n) {
        TFilterSlider& s = Slider(n);
        s.Used = true;
        s.Min = -100;
        s.Max = 100;
        // Brightness ticks every 10 steps. Contrast and gamma tick only at -100, 0 and 100, which
        // are the factors 0.20, 1.00 and 5.00.
        s.Frequency = n == 1 ? 10 : 100;
        s.CaptionWidth = 55;
        s.ValueWidth = 32;
    }
    InitTexts();
    Initialize();
}

void TBCGFilterDialog::InitTexts()
{
    Title = GetPGLangStr(msgBCGFilter);
    Slider1.Caption = GetPGLangStr(msgBrightness);
    Slider1.MinText = "-100%";
    Slider1.MidText = GetPGLangStr(msgPlusMinus) + "0%";
    Slider1.MaxText = "+100%";
    Slider2.Caption = GetPGLangStr(msgContrast);
    Slider3.Caption = GetPGLangStr(msgGamma);
    for (TFilterSlider* s : {&Slider2, &Slider3}) {
        s->MinText = "0.20";
        s->MidText = "1.00";
        s->MaxText = "5.00";
    }
    Note = GetPGLangStr(msgApplyOn);
    Radio1Caption = GetPGLangStr(msgApplyOnRGB);
    Radio2Caption = GetPGLangStr(msgApplyOnLuma);
}

Extended TBCGFilterDialog::FactorOf(int Position)
{
    // Rounds the factor to two decimals for display. Position 50 gives 5^0.5 ≈ 2.236, times 100 is
    // 223.6, which rounds to 224, so the result is 2.24.
    return std::nearbyint(std::pow(5.0L, Position / 100.0L) * 100) / 100;
}

int TBCGFilterDialog::PositionOf(Extended Factor)
{
    // Clamping to 0.20..5.00 keeps the logarithm away from zero and negative factors and inside
    // the slider range.
    const Extended clamped = std::clamp(Factor, 0.2L, 5.0L);
    // This is the inverse of FactorOf, the base-5 logarithm scaled by 100. Factor 2 gives log5(2)
    // ≈ 0.4307, so position 43.
    return std::clamp(static_cast<int>(Round(std::log(clamped) / std::log(5.0L) * 100)), -100, 100);
}

void TBCGFilterDialog::ApplySettings(TPGFilter& Filter) const
{
    auto& filter = static_cast<TBCGFilter&>(Filter);
    filter.Brightness = Slider1.Position;
    // The filter gets the unrounded factor, while the value text shows the two-decimal one.
    filter.Contrast = std::pow(5.0L, Slider2.Position / 100.0L);
    filter.Gamma = std::pow(5.0L, Slider3.Position / 100.0L);
    filter.UseY = Radio2Checked;
}

std::string TBCGFilterDialog::ValueText2() const
{
    return TwoDecimalsText(FactorOf(Slider2.Position));
}

std::string TBCGFilterDialog::ValueText3() const
{
    return TwoDecimalsText(FactorOf(Slider3.Position));
}

void TBCGFilterDialog::SaveValues()
{
    for (int n = 1; n <= 3; ++n)
        FKept[static_cast<std::size_t>(n - 1)] = Slider(n).Position;
    FKeptUseY = Radio2Checked;
}

void TBCGFilterDialog::RestoreValues()
{
    for (int n = 1; n <= 3; ++n)
        Slider(n).Position = FKept[static_cast<std::size_t>(n - 1)];
    // Goes through SetUseY so the two radio flags always stay opposite.
    SetUseY(FKeptUseY);
}

void TBCGFilterDialog::SetBrightness(int Value)
{
    Slider1.Position = std::clamp(Value, -100, 100);
}

void TBCGFilterDialog::SetUseY(bool Value)
{
    Radio2Checked = Value;
    Radio1Checked = !Value;
}

} // namespace lumeno
