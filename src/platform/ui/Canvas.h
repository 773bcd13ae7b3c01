// A screen-space overlay: the root of a UI tree, scaled from its reference resolution to the
// window, painted over the 3D scene in sort order.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/math/Vector2.h"
#include "platform/render/UiDrawList.h"

namespace platform {

class Graphic;
class RectTransform;
class UiSystem;

// A root canvas (no canvas above it) owns its Transform: it sits at the screen centre with a
// uniform scale of scaleFactor() window pixels per canvas unit. The scale blends the width and
// height ratios to the reference resolution logarithmically by matchWidthOrHeight (0 width,
// 1 height). A canvas inside another is a plain container painted with its parent's tree.
class Canvas : public Behaviour {
public:
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;  // higher is on top; equal orders: the canvas activated later is on top

    bool isRootCanvas() const;
    float scaleFactor() const;
    Vector2 size() const;        // canvas units
    Vector2 screenSize() const;  // window pixels
    RectTransform& rectTransform() const;

    // Lays out every element of this tree for the current screen size.
    void Layout();
    // Appends this tree's draw commands in hierarchy order (later siblings on top); inactive
    // objects and disabled graphics are skipped.
    void Paint(UiDrawList& out, Vector2 windowPixels);
    // The topmost raycast-target graphic under the point (screen pixels), or none.
    Graphic* Raycast(Vector2 screenPoint) const;

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class RectTransform;
    void PlaceOnScreen() const;

    UiSystem* ui_ = nullptr;
};

}  // namespace platform
