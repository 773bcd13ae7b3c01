// Rect transforms: anchored layout over the object's Transform, corners and screen conversions,
// and the caches that let an unchanged element skip its layout and look-ups.
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"

namespace platform {

// Works out each element's rect from its anchors, pivot, size delta and parent rect, keeps its
// Transform in step with the anchors, and converts between element and screen space. Setters only
// mark the subtree dirty; the layout is computed when something reads it. Screen readers call
// Apply first, which brings the parents and then this Transform up to date, and only then take the
// placement. For a live element, the cached rect and layout hold while their dirty flag is clear
// and the canvas stamp is unchanged.
RectTransform& RectTransform::Ensure(SceneObject& obj) {
    if (auto* r = obj.GetComponent<RectTransform>()) return *r;
    return *obj.AddComponent<RectTransform>();
}

// ---- change tracking -------------------------------------------------------------------------

bool RectTransform::live() const {
    // When any of these is false, readers neither trust nor fill the caches and work the answer
    // out from the object tree.
    return created() && sceneObject().activeInHierarchy() && UiSystem::caches();
}

UiSystem* RectTransform::ui() const { return ui_ ? ui_ : world().FindSystem<UiSystem>(); }

void RectTransform::MarkSelf() {
    // Set even when the element is not live, so that values cached earlier are not believed once
    // it is live again. queued_ keeps further changes from queueing it a second time.
    applyDirty_ = rectDirty_ = linksDirty_ = true;
    if (!queued_ && live())
        if (auto* ui = this->ui()) {
            queued_ = true;
            ui->QueueLayout(this);
        }
}

void RectTransform::MarkDirty() {
    // A change is rare next to the frames that read the layout: the walk and its look-ups are
    // paid here, once, instead of on every frame.
    auto visit = [](auto& self, SceneObject& o) -> void {
        // Sizes and reference points derive from the parent's rect, so everything below goes stale
        // together. The walk also passes through objects that have no RectTransform.
        if (auto* r = o.GetComponent<RectTransform>()) r->MarkSelf();
        for (auto& c : o.children()) self(self, *c);
    };
    visit(visit, sceneObject());
}

void RectTransform::TouchUi() const {
    if (auto* ui = this->ui()) ui->TouchStructure();
}

void RectTransform::OnCreate() {
    ui_ = world().FindSystem<UiSystem>();
    MarkDirty();
    TouchUi();
}
void RectTransform::OnActivate() {
    // Children that come alive hear their own activation.
    MarkSelf();
}
void RectTransform::OnDestroyed() {
    // Children may keep a raw pointer to this element in parentRect_. Marking them sets
    // linksDirty_, so they look their parent up again before a cached link is used.
    for (auto& c : sceneObject().children())
        if (auto* r = c->GetComponent<RectTransform>()) r->MarkDirty();
    TouchUi();
}
void RectTransform::OnTransformParentChanged() {
    // Every object below hears it too.
    MarkSelf();
    TouchUi();
}
void RectTransform::OnTransformChildrenChanged() { TouchUi(); }

void RectTransform::SetAnchorMin(Vector2 v) {
    // Assigning the same value again costs nothing: without this return, a setter called every
    // frame would dirty the whole subtree every frame.
    if (v == anchorMin_) return;
    anchorMin_ = v;
    MarkDirty();
}
void RectTransform::SetAnchorMax(Vector2 v) {
    if (v == anchorMax_) return;
    anchorMax_ = v;
    MarkDirty();
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    if (min == anchorMin_ && max == anchorMax_) return;
    anchorMin_ = min, anchorMax_ = max;
    MarkDirty();
}
void RectTransform::SetPivot(Vector2 v) {
    if (v == pivot_) return;
    pivot_ = v;
    MarkDirty();
}
void RectTransform::SetSizeDelta(Vector2 v) {
    if (v == sizeDelta_) return;
    sizeDelta_ = v;
    MarkDirty();
}

// ---- links -----------------------------------------------------------------------------------

void RectTransform::RefreshLinks() const {
    SceneObject* p = sceneObject().parent();
    parentRect_ = p ? p->GetComponent<RectTransform>() : nullptr;
    rootCanvas_ = nullptr;
    // The search starts at the object itself, so a root canvas finds itself, and it passes over
    // canvases that are not root.
    for (SceneObject* o = &sceneObject(); o; o = o->parent())
        if (auto* c = o->GetComponent<Canvas>(); c && c->isRootCanvas()) {
            rootCanvas_ = c;
            break;
        }
    linksDirty_ = false;
}

RectTransform* RectTransform::parentRect() const {
    if (live()) {
        if (linksDirty_) RefreshLinks();
        return parentRect_;
    }
    SceneObject* p = sceneObject().parent();
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
    if (live()) {
        if (linksDirty_) RefreshLinks();
        return rootCanvas_;
    }
    for (SceneObject* o = &sceneObject(); o; o = o->parent())
        if (auto* c = o->GetComponent<Canvas>(); c && c->isRootCanvas()) return c;
    return nullptr;
}

// A live element only; 0 when no canvas is above.
uint64_t RectTransform::CanvasStamp() const {
    Canvas* c = canvas();
    return c ? c->sizeStamp() : 0;
}

// ---- layout ----------------------------------------------------------------------------------

Rect RectTransform::rect() const {
    const bool cache = live();
    uint64_t stamp = 0;
    if (cache) {
        stamp = CanvasStamp();
        // A different stamp makes the cached rect stale even when no setter has marked this
        // element.
        if (!rectDirty_ && rectStamp_ == stamp) return rect_;
    }
    Vector2 size;
    Canvas* own = canvas();
    // The root canvas's own element takes the canvas size; its anchors and size delta play no
    // part.
    if (own && &own->sceneObject() == &sceneObject()) {
        size = own->size();
    } else {
        RectTransform* parent = parentRect();
        Vector2 parentSize = parent ? parent->rect().size() : Vector2{};
        // A parent 800 wide, anchors 0.25 to 0.75 and a size delta of 20 give 800 * 0.5 + 20 =
        // 420. With equal anchors the delta alone is the size, as it is without a parent rect.
        size = Vector2::Scale(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
    }
    // The origin is the pivot: a width of 420 with pivot 0.5 runs from -210 to 210.
    const Rect r{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    if (cache) {
        rect_ = r;
        rectStamp_ = stamp;
        rectDirty_ = false;
    }
    return r;
}

// The point in the parent's space that anchoredPosition is measured from, found at the pivot's
// fraction of the way between the anchors. A parent 800 wide with pivot 0.5 starts at -400;
// anchors 0 and 0.5 with pivot 0.5 give -400 + 800 * 0.25 = -200.
Vector2 RectTransform::ReferencePoint() const {
    RectTransform* parent = parentRect();
    Rect pr = parent ? parent->rect() : Rect{};
    return {pr.x + pr.width * Mathf::LerpUnclamped(anchorMin_.x, anchorMax_.x, pivot_.x),
            pr.y + pr.height * Mathf::LerpUnclamped(anchorMin_.y, anchorMax_.y, pivot_.y)};
}

// Moves the Transform only by how far the reference point has shifted since the last layout, so
// the element's own offset survives. If the reference goes from 0 to 50, a local x of 30 becomes
// 80 and the anchored position stays 30.
void RectTransform::Apply() const {
    const bool cache = live();
    uint64_t stamp = 0;
    if (cache) {
        stamp = CanvasStamp();
        if (!applyDirty_ && applyStamp_ == stamp) return;
    }
    if (auto* ui = this->ui()) ++ui->work_.layouts;
    Canvas* c = canvas();
    if (c && &c->sceneObject() == &sceneObject()) {
        c->PlaceOnScreen();
    } else {
        // Parents are placed first, because this element's world placement builds on theirs.
        if (RectTransform* parent = parentRect()) parent->Apply();
        const SceneObject* parentObj = sceneObject().parent();
        Vector2 ref = ReferencePoint();
        // After a move the anchored position changes instead: a local x of 30 against a new
        // reference of 50 reads as -20. The first layout does not count as a move and takes the
        // other branch.
        if (laidOut_ && parentObj != laidOutParent_) {
            // Moved to another parent: keep the Transform.
            reference_ = ref;
            laidOutParent_ = parentObj;
        } else {
            laidOut_ = true;
            laidOutParent_ = parentObj;
            if (!(ref == reference_)) {
                Transform& t = transform();
                Vector3 p = t.localPosition();
                p.x += ref.x - reference_.x;
                p.y += ref.y - reference_.y;
                t.SetLocalPosition(p);
                reference_ = ref;
            }
        }
    }
    if (cache) {
        applyStamp_ = stamp;
        applyDirty_ = false;
    }
}

Vector2 RectTransform::anchoredPosition() const {
    Apply();
    Vector3 p = transform().localPosition();
    return {p.x - reference_.x, p.y - reference_.y};
}

// Apply comes first so that reference_ is current. Nothing is marked dirty: the position feeds
// neither rect() nor the reference point, and RefreshPlacement goes by the Transform's version.
void RectTransform::SetAnchoredPosition(Vector2 a) {
    Apply();
    Vector3 p = transform().localPosition();
    transform().SetLocalPosition({reference_.x + a.x, reference_.y + a.y, p.z});
}

// Distance of the lower-left corner from the lower-left anchor. Anchored position 0, size delta
// -20 and pivot 0.5 give 10 here and -10 from offsetMax: an element inset by 10 on both sides.
Vector2 RectTransform::offsetMin() const { return anchoredPosition() - Vector2::Scale(sizeDelta_, pivot_); }

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + Vector2::Scale(sizeDelta_, Vector2::One() - pivot_);
}

void RectTransform::SetOffsetMin(Vector2 v) {
    // Taken before the size changes, since offsetMin reads sizeDelta_. Going from 10 to 30 with
    // pivot 0.5 turns a delta of -20 into -40 and moves the position by 10, which leaves offsetMax
    // at -10.
    Vector2 offset = v - offsetMin();
    SetSizeDelta(sizeDelta_ - offset);
    SetAnchoredPosition(anchoredPosition() + Vector2::Scale(offset, Vector2::One() - pivot_));
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 offset = v - offsetMax();
    SetSizeDelta(sizeDelta_ + offset);
    SetAnchoredPosition(anchoredPosition() + Vector2::Scale(offset, pivot_));
}

// Solves rect()'s size formula for the delta: 300 wanted in a parent 800 wide with anchors 0 to 1
// gives -500.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Vector2 parentSize = parentRect() ? parentRect()->rect().size() : Vector2{};
    Vector2 d = sizeDelta_;
    if (axis == Axis::Horizontal)
        d.x = size - parentSize.x * (anchorMax_.x - anchorMin_.x);
    else
        d.y = size - parentSize.y * (anchorMax_.y - anchorMin_.y);
    SetSizeDelta(d);
}

void RectTransform::Set(Vector2 aMin, Vector2 aMax, Vector2 p, Vector2 anchored, Vector2 size) {
    // The four values are written together, so the subtree is marked once and not once per setter.
    if (!(aMin == anchorMin_ && aMax == anchorMax_ && p == pivot_ && size == sizeDelta_)) {
        anchorMin_ = aMin;
        anchorMax_ = aMax;
        pivot_ = p;
        sizeDelta_ = size;
        MarkDirty();
    }
    // Comes last, because the position is measured from the reference point of the new anchors and
    // pivot.
    SetAnchoredPosition(anchored);
}

// ---- screen placement ------------------------------------------------------------------------

void RectTransform::RefreshPlacement() const {
    const Transform& t = transform();
    // A placement read while the element was not live is stored as invalid, so the next call reads
    // it again.
    if (placementValid_ && placementVersion_ == t.version() && live()) return;
    worldRotation_ = t.rotation();
    worldPosition_ = t.position();
    worldScale_ = t.lossyScale();
    placementVersion_ = t.version();
    placementValid_ = live();
}

// The same arithmetic as Transform::TransformPoint and InverseTransformPoint, on cached parts.
namespace {
Vector3 ToWorld(Vector3 local, const Quaternion& rot, Vector3 pos, Vector3 scale) {
    Vector3 v = rot * Vector3::Scale(local, scale) + Vector3::Zero();
    return v + pos;
}
Vector3 ToLocal(Vector3 world, const Quaternion& rot, Vector3 pos, Vector3 s) {
    Vector3 v = Quaternion::Inverse(rot) * (world - pos);
    // An axis scaled to zero cannot be undone and yields 0 instead of an infinity.
    auto div = [](float a, float b) { return b != 0.f ? a / b : 0.f; };
    return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}
}  // namespace

void RectTransform::GetWorldCorners(Vector3 (&c)[4]) const {
    // Apply may move the Transform, so it has to run before the placement is taken.
    Apply();
    Rect r = rect();
    RefreshPlacement();
    // The order is lower left, upper left, upper right, lower right. Graphic::PixelPlacement
    // relies on it for its right and up edges.
    c[0] = ToWorld({r.x, r.y, 0}, worldRotation_, worldPosition_, worldScale_);
    c[1] = ToWorld({r.x, r.y + r.height, 0}, worldRotation_, worldPosition_, worldScale_);
    c[2] = ToWorld({r.x + r.width, r.y + r.height, 0}, worldRotation_, worldPosition_, worldScale_);
    c[3] = ToWorld({r.x + r.width, r.y, 0}, worldRotation_, worldPosition_, worldScale_);
}

// The upright box around the corners, larger than the element when it is rotated: a 100 by 100
// square turned by 45 degrees gives about 141 by 141.
Rect RectTransform::ScreenRect() const {
    Vector3 c[4];
    GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector3& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Vector2 RectTransform::ScreenCenter() const {
    Apply();
    Vector2 c = rect().center();
    RefreshPlacement();
    return WorldToScreen(ToWorld({c.x, c.y, 0}, worldRotation_, worldPosition_, worldScale_));
}

// The result is measured from the pivot, as rect() is, so the two can be compared directly.
Vector2 RectTransform::ScreenToCanvas(Vector2 screenPoint) const {
    Apply();
    RefreshPlacement();
    Vector3 local = ToLocal({screenPoint.x, screenPoint.y, 0}, worldRotation_, worldPosition_, worldScale_);
    return {local.x, local.y};
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
    Apply();
    RefreshPlacement();
    // A scale of zero (a pop-up at the start of its grow tween) has no area to hit.
    const Vector3& s = worldScale_;
    // ToLocal gives 0 on an axis of zero scale, so without this test any screen point could count
    // as inside a rect that spans its pivot.
    if (std::fabs(s.x) < 1e-6f || std::fabs(s.y) < 1e-6f) return false;
    return rect().Contains(ScreenToCanvas(screenPoint));
}

}  // namespace platform
