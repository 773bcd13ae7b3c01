// A push button: its click callbacks run when a press and release land on it while it is
// interactable. Named by its object's name, so scripts can press it.
#pragma once

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace platform {

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& e) override;
};

}  // namespace platform
