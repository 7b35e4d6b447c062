/*
 * The shared dialog for three-channel colour filters. The constructor gives every slider a
 * -100..100 percent range, widens the first to -180..180 degrees when it is a hue, and fills the
 * captions and end texts from message ids. ApplySettings turns the slider positions into the
 * filter's three tables. SaveValues and RestoreValues keep and restore the positions. SetChannel
 * normalises a value and reapplies only when the position actually changes.
 */
#include "imagelib/view/xxx_filter_dialog.h"

#include "imagelib/pg_messages.h"

#include <algorithm>

namespace lumeno {

namespace {

void PercentSlider(TFilterSlider& Slider)
{
    Slider.Used = true;
    Slider.Min = -100;
    Slider.Max = 100;
    Slider.Frequency = 10;
    Slider.CaptionWidth = 14;
    Slider.ValueWidth = 32;
}

} // namespace

TXXXFilterDialog::TXXXFilterDialog(QObject* Owner, TPGMessageId ATitleId,
                                   std::array<TPGMessageId, 3> ACaptionIds, bool AHueFirst)
    : TPreviewFilterDialog(Owner), FTitleId(ATitleId), FCaptionIds(ACaptionIds), FHueFirst(AHueFirst)
{
    HasPreview = true;
    // Sliders are numbered from 1, which is why the arrays below are indexed with n - 1.
    for (int n = 1; n <= 3; ++n)
        PercentSlider(Slider(n));
    if (FHueFirst) {
        // Overrides the percent range that PercentSlider gave the first slider just before.
        Slider1.Min = -180;
        Slider1.Max = 180;
        Slider1.Frequency = 15;
    }
    InitTexts();
}

void TXXXFilterDialog::InitTexts()
{
    Title = GetPGLangStr(FTitleId);
    for (int n = 1; n <= 3; ++n) {
        TFilterSlider& s = Slider(n);
        s.Caption = GetPGLangStr(FCaptionIds[static_cast<std::size_t>(n - 1)]);
        s.MinText = "-100%";
        s.MidText = GetPGLangStr(msgPlusMinus) + "0%";
        s.MaxText = "+100%";
    }
    // Replaces the percent texts the loop just set on the first slider, so this must come after
    // the loop.
    if (FHueFirst) {
        const std::string degree = GetPGLangStr(msgDegree);
        Slider1.MinText = "-180" + degree;
        Slider1.MidText = GetPGLangStr(msgPlusMinus) + "0" + degree;
        Slider1.MaxText = "+180" + degree;
    }
}

void TXXXFilterDialog::ApplySettings(TPGFilter& Filter) const
{
    auto& filter = static_cast<TXXXFilter&>(Filter);
    // Only the first table depends on the hue mode; the other two are always channel tables.
    if (FHueFirst)
        FillHueTable(filter.Table1, Slider1.Position);
    else
        FillChannelTable(filter.Table1, Slider1.Position);
    FillChannelTable(filter.Table2, Slider2.Position);
    FillChannelTable(filter.Table3, Slider3.Position);
}

std::string TXXXFilterDialog::ValueText1() const
{
    // A hue slider shows a signed value with the degree sign; the other kinds use the base text.
    return FHueFirst ? SignedValueText(Slider1.Position, GetPGLangStr(msgDegree))
                     : TPreviewFilterDialog::ValueText1();
}

void TXXXFilterDialog::SaveValues()
{
    for (int n = 1; n <= 3; ++n)
        FKept[static_cast<std::size_t>(n - 1)] = Slider(n).Position;
}

void TXXXFilterDialog::RestoreValues()
{
    for (int n = 1; n <= 3; ++n)
        Slider(n).Position = FKept[static_cast<std::size_t>(n - 1)];
}

void TXXXFilterDialog::SetChannel(int N, int Value)
{
    TFilterSlider& s = Slider(N);
    if (FHueFirst && N == 1) {
        // A hue wraps by whole turns: 200 becomes -160, and -540 becomes -180.
        while (Value > 180)
            Value -= 360;
        while (Value < -180)
            Value += 360;
    } else {
        // Other channels are clamped instead, so 150 becomes 100.
        Value = std::clamp(Value, s.Min, s.Max);
    }
    // An unchanged position skips Reapply, so setting the same value twice does not redo the
    // preview.
    if (Value == s.Position)
        return;
    s.Position = Value;
    Reapply();
}

} // namespace lumeno
