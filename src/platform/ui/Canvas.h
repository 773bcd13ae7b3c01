// A screen-space overlay: the root of a UI tree, scaled from its reference resolution to the
// window, painted over the 3D scene in sort order.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"
#include "platform/render/UiDrawList.h"

namespace platform {

class CanvasGroup;
class Graphic;
class RectTransform;
class UiSystem;

// A root canvas (no canvas above it) owns its Transform: it sits at the screen centre with a
// uniform scale of scaleFactor() window pixels per canvas unit. The scale blends the width and
// height ratios to the reference resolution logarithmically by matchWidthOrHeight (0 width,
// 1 height). A canvas inside another is a plain container painted with its parent's tree.
// Painting and hit-testing walk flat lists of the tree's graphics, made again only when the UI's
// hierarchy changed (an object moved or was reordered, a UI element, graphic, group or canvas was
// created or destroyed); activity and flags (active, enabled, raycastTarget, alpha,
// blocksRaycasts) are read on each use.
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
    // Moves on whenever the screen size, reference resolution or match changed since last asked:
    // every rect of the tree is stale then.
    uint64_t sizeStamp() const;

    // Lays out what changed in this tree (all of it after a resize) for the current screen size.
    void Layout();
    // Appends this tree's draw commands in hierarchy order (later siblings on top); inactive
    // objects and disabled graphics are skipped.
    void Paint(UiDrawList& out, Vector2 windowPixels);
    // The topmost raycast-target graphic under the point (screen pixels), or none.
    Graphic* Raycast(Vector2 screenPoint) const;

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroyed() override;

private:
    friend class RectTransform;
    friend class UiSystem;
    void PlaceOnScreen() const;
    void RebuildLists() const;
    bool Blocked(int group) const;  // a group on the chain turns hit-testing off below it

    struct Group {
        const CanvasGroup* group;
        int parent;  // the enclosing group's index, or -1
    };
    struct Entry {
        Graphic* graphic;
        const RectTransform* rect;
        int group;  // the nearest group on or above the graphic's object, or -1
    };

    UiSystem* ui_ = nullptr;
    Ref<RectTransform> rect_;
    mutable uint64_t stamp_ = 1, laidOutStamp_ = 0;
    mutable Vector2 seenScreen_{-1, -1}, seenReference_;
    mutable float seenMatch_ = -1;
    mutable bool root_ = true;
    mutable uint64_t rootEpoch_ = 0;
    mutable uint64_t listsEpoch_ = 0;
    mutable std::vector<Group> groups_;
    mutable std::vector<Entry> paintOrder_, hitOrder_;
    std::vector<float> groupAlpha_;  // per paint, kept to spare an allocation
    std::vector<char> groupHidden_;
};

}  // namespace platform
