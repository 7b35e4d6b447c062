/*
 * A convolution-filter dialog whose two sliders become a sharpen kernel; the base constructor is
 * given 75 and 50.
 */
#pragma once
// The sharpen filter's dialog.

#include "imagelib/view/conv_filter_dialog.h"

namespace lumeno {

class TSharpenFilterDialog : public TConvFilterDialog {
public:
    explicit TSharpenFilterDialog(QObject* Owner = nullptr) : TConvFilterDialog(Owner, msgSharpen, 75, 50)
    {
        Initialize();
    }
    void ApplySettings(TPGFilter& Filter) const override
    {
        // Slider1 is passed as a fraction, so 75 becomes 0.75, while Slider2 is passed as it
        // stands.
        static_cast<TConvFilter&>(Filter).SetSharpenKernel(FDistributionShape, FUseDistance,
                                                           Slider1.Position / 100.0L, Slider2.Position);
    }
};

} // namespace lumeno
