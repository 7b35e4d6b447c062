/*
 * A colour-shift dialog with three percent sliders for red, green and blue, built on
 * TXXXFilterDialog with no hue slider. Its filter is a TRGBFilter, and each getter and setter pair
 * maps to one of sliders 1 to 3.
 */
#pragma once
// Shifts the red, green and blue channels.

#include "imagelib/view/xxx_filter_dialog.h"

namespace lumeno {

class TRGBFilterDialog : public TXXXFilterDialog {
public:
    explicit TRGBFilterDialog(QObject* Owner = nullptr)
        : TXXXFilterDialog(Owner, msgRGBFilter, {msgRed, msgGreen, msgBlue}, false)
    {
        Initialize();
    }
    std::unique_ptr<TPGFilter> CreateFilter() const override { return std::make_unique<TRGBFilter>(); }
    // The static_cast relies on the filter object being the TRGBFilter made by CreateFilter.
    TRGBFilter& GetFilter() const { return static_cast<TRGBFilter&>(GetFilterObject()); }

    int GetRed() const { return GetChannel(1); }
    // Goes through SetChannel, which clamps to -100..100 and reapplies the preview only when the
    // position changes.
    void SetRed(int Value) { SetChannel(1, Value); }
    int GetGreen() const { return GetChannel(2); }
    void SetGreen(int Value) { SetChannel(2, Value); }
    int GetBlue() const { return GetChannel(3); }
    void SetBlue(int Value) { SetChannel(3, Value); }
};

} // namespace lumeno
