// Toggles: flip on click, show the check mark while on.
#include "platform/ui/Toggle.h"

namespace platform {

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    if (Graphic* g = checkmark.Get()) g->SetEnabled(on);
}

void Toggle::OnActivate() {
    Selectable::OnActivate();
    SetIsOnWithoutNotify(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    SetIsOnWithoutNotify(!isOn_);
    onValueChanged.Raise(isOn_);
}

}  // namespace platform
