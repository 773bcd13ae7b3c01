// A horizontal slider: value between min and max (optionally whole numbers) set by pressing or
// dragging along it; fill and handle rects follow the value.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace platform {

// Only the player's press or drag reports onValueChanged (and only when the value changes);
// setting the value, bounds or whole-number rule from code never does.
class Slider : public Selectable, public IDragHandler {
public:
    Ref<RectTransform> fillRect;    // stretched from the left to the value
    Ref<RectTransform> handleRect;  // placed at the value; its parent is the area it slides in
    Event<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v) { SetValueWithoutNotify(v); }
    void SetValueWithoutNotify(float v);
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool wholeNumbers() const { return whole_; }
    void SetWholeNumbers(bool on);
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    bool UsesDragThreshold() const override { return false; }
    void OnActivate() override;

private:
    float Clean(float v) const;
    void Set(float v, bool report);
    void FromPointer(Vector2 screenPoint);
    void UpdateVisuals();

    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
};

}  // namespace platform
