// An on/off switch: a click flips it and reports; its check-mark graphic shows while it is on.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"

namespace platform {

// Setting isOn from code does not report; only the player's click does.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    Ref<Graphic> checkmark;  // enabled while on
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on) { SetIsOnWithoutNotify(on); }
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(PointerEventData& e) override;
    void OnActivate() override;

private:
    bool isOn_ = false;
};

}  // namespace platform
