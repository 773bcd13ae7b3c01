// Sliders: value maths, pointer tracking and the fill and handle rects.
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace platform {

// Keeps a value within its bounds and mirrors it in the fill and handle anchors. Pointer presses
// and drags become a fraction of the sliding area, then a value; these and the setters all end in
// Set, which cleans, stores, redraws and, for the pointer only, reports.
float Slider::Clean(float v) const {
    // The bounds may be given in reverse: with min 10 and max 0, a value of 12 becomes 10.
    v = Mathf::Clamp(v, std::min(min_, max_), std::max(min_, max_));
    return whole_ ? std::round(v) : v;
}

void Slider::Set(float v, bool report) {
    v = Clean(v);
    // Compared after cleaning, so with whole numbers a drag from 3.2 to 3.4 stays at 3 and reports
    // nothing.
    bool changed = v != value_;
    value_ = v;
    UpdateVisuals();
    if (report && changed) onValueChanged.Raise(value_);
}

void Slider::SetValueWithoutNotify(float v) { Set(v, false); }
void Slider::SetMinValue(float v) {
    min_ = v;
    Set(value_, false);
}
void Slider::SetMaxValue(float v) {
    max_ = v;
    Set(value_, false);
}
void Slider::SetWholeNumbers(bool on) {
    whole_ = on;
    Set(value_, false);
}

float Slider::normalizedValue() const { return max_ != min_ ? Mathf::InverseLerp(min_, max_, value_) : 0.f; }
void Slider::SetNormalizedValue(float t) { Set(Mathf::Lerp(min_, max_, t), false); }

void Slider::OnActivate() {
    Selectable::OnActivate();
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    if (RectTransform* fill = fillRect.Get()) fill->SetAnchors({0, 0}, {t, 1});
    if (RectTransform* handle = handleRect.Get()) handle->SetAnchors({t, 0}, {t, 1});
}

void Slider::FromPointer(Vector2 screenPoint) {
    const RectTransform* area = handleRect ? handleRect->parentRect() : nullptr;
    if (!area) area = &rectTransform();
    Rect r = area->rect();
    if (!(r.width > 0)) return;
    // The point is measured from the pivot, so the left edge is subtracted first: with r.x -100
    // and width 200, x = 50 gives 150 / 200 = 0.75.
    float t = Mathf::Clamp01((area->ScreenToCanvas(screenPoint).x - r.x) / r.width);
    Set(Mathf::Lerp(min_, max_, t), true);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) FromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) FromPointer(e.position);
}

}  // namespace platform
