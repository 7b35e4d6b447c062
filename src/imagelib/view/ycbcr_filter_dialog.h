/*
 * A colour-shift dialog with three percent sliders for luma and the blue and red chroma
 * differences, built on TXXXFilterDialog with no hue slider. Its filter is a TYCbCrFilter, and
 * each getter and setter pair maps to one of sliders 1 to 3.
 */
#pragma once
// Shifts luminance and the two colour differences.

#include "imagelib/view/xxx_filter_dialog.h"

namespace lumeno {

class TYCbCrFilterDialog : public TXXXFilterDialog {
public:
    explicit TYCbCrFilterDialog(QObject* Owner = nullptr)
        : TXXXFilterDialog(Owner, msgYCbCrFilter, {msgLuma, msgBlueChroma, msgRedChroma}, false)
    {
        Initialize();
    }
    std::unique_ptr<TPGFilter> CreateFilter() const override { return std::make_unique<TYCbCrFilter>(); }
    // The static_cast relies on the filter object being the TYCbCrFilter made by CreateFilter.
    TYCbCrFilter& GetFilter() const { return static_cast<TYCbCrFilter&>(GetFilterObject()); }

    int GetY() const { return GetChannel(1); }
    // Goes through SetChannel, which clamps to -100..100 and reapplies the preview only when the
    // position changes.
    void SetY(int Value) { SetChannel(1, Value); }
    int GetCb() const { return GetChannel(2); }
    void SetCb(int Value) { SetChannel(2, Value); }
    int GetCr() const { return GetChannel(3); }
    void SetCr(int Value) { SetChannel(3, Value); }
};

} // namespace lumeno
