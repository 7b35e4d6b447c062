/*
 * A convolution-filter dialog whose two sliders become a smoothing kernel; the base constructor is
 * given 130 and 100.
 */
#pragma once
// The smoothing filter's dialog.

#include "imagelib/view/conv_filter_dialog.h"

namespace lumeno {

class TSmoothFilterDialog : public TConvFilterDialog {
public:
    explicit TSmoothFilterDialog(QObject* Owner = nullptr) : TConvFilterDialog(Owner, msgSmooth, 130, 100)
    {
        Initialize();
    }
    void ApplySettings(TPGFilter& Filter) const override
    {
        // Slider1 is passed as a fraction, so 130 becomes 1.30, while Slider2 is passed as it
        // stands.
        static_cast<TConvFilter&>(Filter).SetSmoothKernel(FDistributionShape, FUseDistance,
                                                          Slider1.Position / 100.0L, Slider2.Position);
    }
};

} // namespace lumeno
