// Selectables: state tints and selection.
#include "platform/ui/Selectable.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace platform {

// Turns pointer events and the interactable flag into a tint on one graphic. The pointer handlers,
// SetInteractable, activation and deactivation set their flag, if they have one, and then call
// UpdateTint, which picks the colour afresh from the current state. Selection is a separate flag
// that leaves the tint alone.
void Selectable::OnCreate() { rect_ = &RectTransform::Ensure(sceneObject()); }
void Selectable::OnActivate() { UpdateTint(); }

void Selectable::OnDeactivate() {
    // Both flags are dropped here so the element does not come back still pressed or hovered when
    // it is activated again.
    pressed_ = hovered_ = false;
    UpdateTint();
}

RectTransform& Selectable::rectTransform() const {
    if (RectTransform* r = rect_.Get()) return *r;
    return RectTransform::Ensure(sceneObject());
}

Graphic* Selectable::graphic() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetComponent<Graphic>();
}

void Selectable::SetInteractable(bool on) {
    interactable_ = on;
    if (!on) pressed_ = false;
    UpdateTint();
}

bool Selectable::IsInteractable() const {
    if (!interactable_ || !isActiveAndEnabled()) return false;
    // The walk starts at this object itself and goes up to the root. One enabled group that
    // forbids interaction is enough, whatever the groups above it say; a disabled group is
    // ignored.
    for (SceneObject* o = &sceneObject(); o; o = o->parent())
        if (auto* g = o->GetComponent<CanvasGroup>(); g && g->isActiveAndEnabled() && !g->interactable)
            return false;
    return true;
}

void Selectable::UpdateTint() {
    Graphic* g = graphic();
    if (!g) return;
    // The order is the priority: disabled beats pressed, and pressed beats hovered.
    if (!IsInteractable())
        g->SetTint(disabledColor);
    else if (pressed_)
        g->SetTint(pressedColor);
    else if (hovered_)
        g->SetTint(highlightedColor);
    else
        g->SetTint(normalColor);
}

void Selectable::Select() {
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(&sceneObject());
}

void Selectable::OnSelect() { selected_ = true; }
void Selectable::OnDeselect() { selected_ = false; }

void Selectable::OnPointerDown(PointerEventData&) {
    pressed_ = IsInteractable();
    UpdateTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    UpdateTint();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    hovered_ = true;
    UpdateTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
    hovered_ = false;
    UpdateTint();
}

}  // namespace platform
