// What a graphic needs to turn its screen placement (pixels, origin bottom-left) into draw-list
// pixels (origin top-left), plus the alpha of the canvas groups above it.
#pragma once

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/render/UiDrawList.h"

namespace platform {

struct UiPaintContext {
    Vector2 screenSize{540, 960};    // the pixels layout used
    Vector2 windowPixels{540, 960};  // the pixels of the draw list
    float alpha = 1;

    Vector2 Scale() const { return {windowPixels.x / screenSize.x, windowPixels.y / screenSize.y}; }
    Vector2 ToPixels(Vector3 screen) const {
        Vector2 s = Scale();
        return {screen.x * s.x, (screenSize.y - screen.y) * s.y};
    }
};

}  // namespace platform
