// Rect transforms: anchored layout over the object's Transform, corners and screen conversions.
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Canvas.h"

namespace platform {

RectTransform& RectTransform::Ensure(SceneObject& obj) {
    if (auto* r = obj.GetComponent<RectTransform>()) return *r;
    return *obj.AddComponent<RectTransform>();
}

RectTransform* RectTransform::parentRect() const {
    SceneObject* p = sceneObject().parent();
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
    for (SceneObject* o = &sceneObject(); o; o = o->parent())
        if (auto* c = o->GetComponent<Canvas>(); c && c->isRootCanvas()) return c;
    return nullptr;
}

RectTransform::LayoutPass::LayoutPass() : outer(s_pass_) { s_pass_ = ++s_lastPass_; }
RectTransform::LayoutPass::~LayoutPass() { s_pass_ = outer; }

Rect RectTransform::rect() const {
    if (s_pass_ != 0 && rectPass_ == s_pass_) return rect_;
    Vector2 size;
    if (auto* c = GetComponent<Canvas>(); c && c->isRootCanvas()) {
        size = c->size();
    } else {
        Vector2 parentSize = parentRect() ? parentRect()->rect().size() : Vector2{};
        size = Vector2::Scale(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
    }
    const Rect r{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    if (s_pass_ != 0) {
        rect_ = r;
        rectPass_ = s_pass_;
    }
    return r;
}

Vector2 RectTransform::ReferencePoint() const {
    RectTransform* parent = parentRect();
    Rect pr = parent ? parent->rect() : Rect{};
    return {pr.x + pr.width * Mathf::LerpUnclamped(anchorMin_.x, anchorMax_.x, pivot_.x),
            pr.y + pr.height * Mathf::LerpUnclamped(anchorMin_.y, anchorMax_.y, pivot_.y)};
}

void RectTransform::Apply() const {
    if (s_pass_ != 0) {
        if (appliedPass_ == s_pass_) return;
        appliedPass_ = s_pass_;
    }
    if (auto* c = GetComponent<Canvas>(); c && c->isRootCanvas()) {
        c->PlaceOnScreen();
        return;
    }
    if (RectTransform* parent = parentRect()) parent->Apply();
    const SceneObject* parentObj = sceneObject().parent();
    Vector2 ref = ReferencePoint();
    if (laidOut_ && parentObj != laidOutParent_) {
        // Moved to another parent: keep the Transform.
        reference_ = ref;
        laidOutParent_ = parentObj;
        return;
    }
    laidOut_ = true;
    laidOutParent_ = parentObj;
    if (ref == reference_) return;
    Transform& t = transform();
    Vector3 p = t.localPosition();
    p.x += ref.x - reference_.x;
    p.y += ref.y - reference_.y;
    t.SetLocalPosition(p);
    reference_ = ref;
}

Vector2 RectTransform::anchoredPosition() const {
    Apply();
    Vector3 p = transform().localPosition();
    return {p.x - reference_.x, p.y - reference_.y};
}

void RectTransform::SetAnchoredPosition(Vector2 a) {
    Apply();
    Vector3 p = transform().localPosition();
    transform().SetLocalPosition({reference_.x + a.x, reference_.y + a.y, p.z});
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - Vector2::Scale(sizeDelta_, pivot_); }

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + Vector2::Scale(sizeDelta_, Vector2::One() - pivot_);
}

void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 offset = v - offsetMin();
    sizeDelta_ -= offset;
    SetAnchoredPosition(anchoredPosition() + Vector2::Scale(offset, Vector2::One() - pivot_));
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 offset = v - offsetMax();
    sizeDelta_ += offset;
    SetAnchoredPosition(anchoredPosition() + Vector2::Scale(offset, pivot_));
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Vector2 parentSize = parentRect() ? parentRect()->rect().size() : Vector2{};
    if (axis == Axis::Horizontal)
        sizeDelta_.x = size - parentSize.x * (anchorMax_.x - anchorMin_.x);
    else
        sizeDelta_.y = size - parentSize.y * (anchorMax_.y - anchorMin_.y);
}

void RectTransform::Set(Vector2 aMin, Vector2 aMax, Vector2 p, Vector2 anchored, Vector2 size) {
    anchorMin_ = aMin;
    anchorMax_ = aMax;
    pivot_ = p;
    sizeDelta_ = size;
    SetAnchoredPosition(anchored);
}

void RectTransform::GetWorldCorners(Vector3 (&c)[4]) const {
    Apply();
    Rect r = rect();
    const Transform& t = transform();
    c[0] = t.TransformPoint({r.x, r.y, 0});
    c[1] = t.TransformPoint({r.x, r.y + r.height, 0});
    c[2] = t.TransformPoint({r.x + r.width, r.y + r.height, 0});
    c[3] = t.TransformPoint({r.x + r.width, r.y, 0});
}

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
    return WorldToScreen(transform().TransformPoint({c.x, c.y, 0}));
}

Vector2 RectTransform::ScreenToCanvas(Vector2 screenPoint) const {
    Apply();
    Vector3 local = transform().InverseTransformPoint({screenPoint.x, screenPoint.y, 0});
    return {local.x, local.y};
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
    Apply();
    // A scale of zero (a pop-up at the start of its grow tween) has no area to hit.
    Vector3 s = transform().lossyScale();
    if (std::fabs(s.x) < 1e-6f || std::fabs(s.y) < 1e-6f) return false;
    return rect().Contains(ScreenToCanvas(screenPoint));
}

}  // namespace platform
