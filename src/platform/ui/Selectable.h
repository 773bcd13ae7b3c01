// Base of interactive widgets (button, toggle, slider, drop-down, text box): the interactable
// flag, colour tints per state on a target graphic, and being the UI's selected object.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandlers.h"

namespace platform {

class RectTransform;

// The event dispatcher selects the nearest interactable selectable above a press and clears the
// selection on a press elsewhere. A non-interactable selectable still takes the press (it hides
// what is below) but does nothing with it.
class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    Ref<Graphic> targetGraphic;  // none: the graphic on this object
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // Interactable, enabled, active, and no canvas group above forbids it.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }
    bool isHighlighted() const { return hovered_; }
    bool isSelected() const { return selected_; }
    RectTransform& rectTransform() const;
    Graphic* graphic() const;
    // Makes this the selected object of the current event dispatcher.
    void Select();

    // Called by the event dispatcher when the selection moves to or from this object.
    virtual void OnSelect();
    virtual void OnDeselect();

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

protected:
    void UpdateTint();

private:
    bool interactable_ = true;
    bool pressed_ = false;
    bool hovered_ = false;
    bool selected_ = false;
    Ref<RectTransform> rect_;
};

}  // namespace platform
