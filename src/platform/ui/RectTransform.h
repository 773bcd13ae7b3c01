// The rectangle of a UI element: anchors in its parent's rect, pivot and size, on top of the
// object's Transform, whose position is the pivot in screen pixels (origin bottom-left, y up).
#pragma once

#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/ui/Rect.h"

namespace platform {

class Canvas;
class UiSystem;

// How the rect and the Transform stay in step:
// - The Transform is the truth for placement. A root canvas sits at the screen centre with a
//   scale of window pixels per canvas unit, so an element's local position is in its parent's
//   canvas units and its world position is its pivot in screen pixels. Code and tweens that move,
//   scale or rotate the Transform move, scale or rotate the element, and hit-testing follows.
// - anchoredPosition is derived: the local position less the anchor reference point (the point
//   between the anchors, weighted by the pivot, in the parent's rect, relative to the parent's
//   pivot).
// - Layout (Apply) shifts the local position by however much the reference point moved since the
//   last layout (window or parent resized, anchors or pivot set), so anchoredPosition is kept. It
//   runs at the input phase, before painting, and inside each query below; in between, a raw
//   Transform read may still see the old placement.
// - Only what changed is laid out again. A set value that differs, a new parent, a creation or
//   destruction marks the element and everything below it, an activation the element; a canvas
//   whose screen size, reference resolution or match changed stales its whole tree by its size
//   stamp. A live element (created, active in hierarchy) keeps its rect, its parent's rect
//   transform, its root canvas and its Transform's screen placement until then; an inactive one
//   works each query out afresh from its parents.
// - Before its first layout an element's local position is its anchoredPosition; after it is
//   moved to another parent, its Transform is kept and anchoredPosition follows.
class RectTransform : public Behaviour {
public:
    enum class Axis { Horizontal, Vertical };

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 p);
    // Edges relative to the anchor corners (lower-left and upper-right).
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Makes the rect `size` canvas units long on one axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Everything at once: what a scene editor would store.
    void Set(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchoredPosition,
             Vector2 sizeDelta);

    // The rect in canvas units, in the element's own space (origin at the pivot).
    Rect rect() const;
    // The four corners in screen pixels: lower-left, upper-left, upper-right, lower-right.
    void GetWorldCorners(Vector3 (&corners)[4]) const;
    // The corners' bounds in screen pixels (origin bottom-left).
    Rect ScreenRect() const;
    // The rect's centre in screen pixels.
    Vector2 ScreenCenter() const;
    bool ContainsScreenPoint(Vector2 screenPoint) const;
    // A screen point in this element's space (canvas units from the pivot), through its
    // Transform's scale and rotation.
    Vector2 ScreenToCanvas(Vector2 screenPoint) const;
    // UI world positions are screen pixels; this is the overlay canvas's identity projection.
    static Vector2 WorldToScreen(Vector3 world) { return {world.x, world.y}; }

    // The nearest root canvas above or on this object.
    Canvas* canvas() const;
    RectTransform* parentRect() const;
    // Brings the Transform in step with the anchors, parents first.
    void Apply() const;

    // The object's RectTransform, added when it has none.
    static RectTransform& Ensure(SceneObject& obj);

    // Lays this element out again, and everything below it, at the next layout.
    void MarkDirty();

    void OnCreate() override;
    void OnActivate() override;
    void OnDestroyed() override;
    void OnTransformParentChanged() override;
    void OnTransformChildrenChanged() override;

private:
    friend class Canvas;
    friend class UiSystem;

    Vector2 ReferencePoint() const;
    bool live() const;
    void MarkSelf();
    void RefreshLinks() const;
    uint64_t CanvasStamp() const;
    // The Transform's world rotation, position and scale, refreshed when its version moves.
    void RefreshPlacement() const;
    void TouchUi() const;  // hit and paint lists are built again

    Vector2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    mutable Vector2 reference_;  // the reference point the local position was last laid out for
    mutable bool laidOut_ = false;
    mutable const SceneObject* laidOutParent_ = nullptr;

    // Caches of a live element; the flags say which are stale.
    mutable bool applyDirty_ = true, rectDirty_ = true, linksDirty_ = true;
    mutable bool queued_ = false;  // waits in the UI system's layout queue
    UiSystem* ui_ = nullptr;
    UiSystem* ui() const;
    mutable uint64_t applyStamp_ = 0, rectStamp_ = 0;
    mutable Rect rect_;
    mutable RectTransform* parentRect_ = nullptr;
    mutable Canvas* rootCanvas_ = nullptr;
    mutable bool placementValid_ = false;
    mutable uint32_t placementVersion_ = 0;
    mutable Quaternion worldRotation_;
    mutable Vector3 worldPosition_, worldScale_;
};

}  // namespace platform
