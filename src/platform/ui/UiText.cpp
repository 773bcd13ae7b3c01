// Texts: one text command per frame; the renderer lays the glyphs out in the rect.
#include "platform/ui/UiText.h"

namespace platform {

void UiText::Paint(UiDrawList& out, const UiPaintContext& ctx) const {
    if (text.empty()) return;
    UiTextCommand c;
    float rotation = 0, pixelsPerUnit = 0;
    if (!PixelPlacement(ctx, &c.rect, &rotation, &pixelsPerUnit)) return;
    c.color = PaintColor(ctx.alpha);
    if (c.color.a <= 0) return;
    c.text = text;
    c.fontSize = fontSize * pixelsPerUnit;
    c.align = alignment;
    c.bold = bold;
    c.richText = richText;
    out.Text(c);
}

}  // namespace platform
