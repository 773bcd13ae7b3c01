// A UI text label: font size in canvas units, colour, alignment in its rect, bold, and optional
// <color=#RRGGBB> tags.
#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace platform {

class UiText : public Graphic {
public:
    UiText() { color = Color::Black(); }

    std::string text;
    float fontSize = 40;  // canvas units
    TextAlign alignment = TextAlign::Center;
    bool bold = false;
    bool richText = true;

    void Paint(UiDrawList& out, const UiPaintContext& ctx) const override;
};

}  // namespace platform
