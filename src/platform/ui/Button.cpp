// Buttons: a click while interactable raises onClick.
#include "platform/ui/Button.h"

namespace platform {

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) onClick.Raise();
}

}  // namespace platform
