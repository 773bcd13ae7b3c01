// Graphics: the shared placement maths that turns a rect transform into draw-list pixels.
#include "platform/ui/Graphic.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace platform {

void Graphic::OnCreate() {
    rect_ = &RectTransform::Ensure(sceneObject());
    world().System<UiSystem>().TouchStructure();
}

void Graphic::OnDestroyed() {
    if (auto* ui = world().FindSystem<UiSystem>()) ui->TouchStructure();
}

RectTransform& Graphic::rectTransform() const {
    if (RectTransform* r = rect_.Get()) return *r;
    return RectTransform::Ensure(sceneObject());
}

bool Graphic::PixelPlacement(const UiPaintContext& ctx, PixelRect* rect, float* rotationDegrees,
                             float* pixelsPerUnit) const {
    Vector3 c[4];
    rectTransform().GetWorldCorners(c);
    Vector2 s = ctx.Scale();
    Vector3 right = c[3] - c[0], up = c[1] - c[0];
    float width = std::hypot(right.x * s.x, right.y * s.y);
    float height = std::hypot(up.x * s.x, up.y * s.y);
    if (!(width > 0) || !(height > 0)) return false;
    Vector2 centre = ctx.ToPixels((c[0] + c[2]) * 0.5f);
    *rect = {centre.x - width * 0.5f, centre.y - height * 0.5f, width, height};
    // Draw rotations turn clockwise on screen (y down), so a counter-clockwise turn is negative.
    *rotationDegrees = -std::atan2(right.y, right.x) * Mathf::Rad2Deg;
    float unitsHigh = rectTransform().rect().height;
    *pixelsPerUnit = unitsHigh > 0 ? height / unitsHigh : 0;
    return true;
}

}  // namespace platform
