// An on-screen joystick: dragging its handle gives Horizontal and Vertical axes in -1..1; arrow
// keys and WASD drive it too. Found by its registered name (the object's name unless set).
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/RectTransform.h"

namespace platform {

class UiSystem;

// The joystick's own rect is the area a finger presses; the handle (made as a child "Handle"
// when none is set) travels up to handleRange radii of that area from its centre. The finger
// wins over the keys while it holds the joystick. Deactivating it returns the axes to 0.
// Floating: the area is only where a press may land (say the lower half of the screen); the
// stick is centred where the finger lands, full deflection is floatingRadius canvas units away,
// and the base (made as a child "Base" holding the handle, when none is set) shows there while
// held and hides when let go.
class Joystick : public Behaviour, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
public:
    std::string joystickName;  // empty: the object's name
    Ref<RectTransform> handle;
    float handleRange = 1;
    float deadZone = 0;  // input shorter than this reads as 0
    bool useKeys = true;
    bool floating = false;
    float floatingRadius = 150;
    Ref<RectTransform> background;  // floating: the base that moves to the press

    float Horizontal() const { return input_.x; }
    float Vertical() const { return input_.y; }
    Vector2 Direction() const { return input_; }
    bool isHeld() const { return held_; }
    const std::string& registeredName() const;

    // The current world's active joystick with that name, or none.
    static Joystick* Find(std::string_view name);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    bool UsesDragThreshold() const override { return false; }

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFrame() override;

private:
    void FromPointer(Vector2 screenPoint);
    void ShowBase(bool show);
    void SetAreaTakesPresses(bool on);
    void SetInput(Vector2 v);

    UiSystem* ui_ = nullptr;
    Vector2 input_;
    Vector2 origin_;  // floating: the press point, in the area's canvas units
    bool held_ = false;
};

}  // namespace platform
