// Images: one image command per frame with the element's pixel placement.
#include "platform/ui/UiImage.h"

namespace platform {

void UiImage::SetFillAmount(float amount) { fillAmount = Mathf::Clamp01(amount); }

void UiImage::Paint(UiDrawList& out, const UiPaintContext& ctx) const {
    UiImageCommand c;
    float pixelsPerUnit = 0;
    if (!PixelPlacement(ctx, &c.rect, &c.rotationDegrees, &pixelsPerUnit)) return;
    c.color = PaintColor(ctx.alpha);
    if (c.color.a <= 0) return;
    c.shape = shape;
    c.cornerRadius = cornerRadius * pixelsPerUnit;
    c.icon = icon;
    c.fill = fillMethod;
    c.fillAmount = Mathf::Clamp01(fillAmount);
    c.fillClockwise = fillClockwise;
    out.Image(c);
}

}  // namespace platform
