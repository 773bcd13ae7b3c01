// A coloured UI shape: rectangle, rounded rectangle, circle or named icon, optionally filled only
// in part (progress bars, radial cool-downs).
#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace platform {

class UiImage : public Graphic {
public:
    ImageShape shape = ImageShape::Rectangle;
    std::string icon;        // for ImageShape::Icon ("coin", "hand", "lock", ...)
    float cornerRadius = 0;  // canvas units, for RoundedRectangle
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;  // 0..1
    bool fillClockwise = true;

    void SetFillAmount(float amount);
    void Paint(UiDrawList& out, const UiPaintContext& ctx) const override;
};

}  // namespace platform
