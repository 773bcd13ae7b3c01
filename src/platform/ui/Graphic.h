// Base of painted UI behaviours (images, texts): colour, a tint set by the selectable that drives
// it, and whether the pointer can hit it.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/render/UiDrawList.h"
#include "platform/ui/UiPaintContext.h"

namespace platform {

class RectTransform;

class Graphic : public Behaviour {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }
    // Multiplies the colour when painted; buttons and other selectables set it per state.
    Color tint() const { return tint_; }
    void SetTint(Color c) { tint_ = c; }
    // The colour as painted under canvas groups of the given alpha.
    Color PaintColor(float groupAlpha = 1) const {
        Color c = color * tint_;
        c.a *= groupAlpha;
        return c;
    }

    RectTransform& rectTransform() const;
    // Appends this graphic's draw commands.
    virtual void Paint(UiDrawList& out, const UiPaintContext& ctx) const = 0;

    // Final: the canvases' flat lists hear of every graphic that comes or goes.
    void OnCreate() final;
    void OnDestroyed() final;

protected:
    // The element's rect in draw-list pixels (unrotated) and its rotation, clockwise on screen.
    bool PixelPlacement(const UiPaintContext& ctx, PixelRect* rect, float* rotationDegrees,
                        float* pixelsPerUnit) const;

private:
    Color tint_ = Color::White();
    Ref<RectTransform> rect_;
};

}  // namespace platform
