// Joysticks: finger and key input to axes, the handle's placement, look-up by name.
#include "platform/ui/Joystick.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"

namespace platform {

const std::string& Joystick::registeredName() const {
    return joystickName.empty() ? sceneObject().name() : joystickName;
}

Joystick* Joystick::Find(std::string_view name) {
    World* w = World::Current();
    UiSystem* ui = w ? w->FindSystem<UiSystem>() : nullptr;
    return ui ? ui->FindJoystick(name) : nullptr;
}

void Joystick::OnCreate() {
    ui_ = &world().System<UiSystem>();
    RectTransform::Ensure(sceneObject());
    if (!GetComponent<Graphic>()) {
        auto* background = sceneObject().AddComponent<UiImage>();
        background->shape = ImageShape::Circle;
        background->color = {1, 1, 1, 0.35f};
    }
    if (!handle) {
        SceneObject* h = world().CreateObject("Handle", &sceneObject().transform());
        RectTransform& r = RectTransform::Ensure(*h);
        r.Set({0.25f, 0.25f}, {0.75f, 0.75f}, {0.5f, 0.5f}, {0, 0}, {0, 0});  // half the area
        auto* image = h->AddComponent<UiImage>();
        image->shape = ImageShape::Circle;
        image->color = {1, 1, 1, 0.8f};
        image->raycastTarget = false;
        handle = &r;
    }
}

void Joystick::OnActivate() { ui_->Add(this); }

void Joystick::OnDeactivate() {
    ui_->Remove(this);
    held_ = false;
    SetInput({});
}

void Joystick::SetInput(Vector2 v) {
    if (v.SqrMagnitude() > 1) v = v.Normalized();
    if (v.Magnitude() < deadZone) v = {};
    input_ = v;
    if (RectTransform* h = handle.Get()) {
        Rect area = RectTransform::Ensure(sceneObject()).rect();
        h->SetAnchoredPosition(
            {v.x * area.width * 0.5f * handleRange, v.y * area.height * 0.5f * handleRange});
    }
}

void Joystick::FromPointer(Vector2 screenPoint) {
    RectTransform& area = RectTransform::Ensure(sceneObject());
    Rect r = area.rect();
    if (!(r.width > 0) || !(r.height > 0)) return;
    Vector2 local = area.ScreenToCanvas(screenPoint) - r.center();
    float radiusX = r.width * 0.5f * handleRange, radiusY = r.height * 0.5f * handleRange;
    SetInput({local.x / radiusX, local.y / radiusY});
}

void Joystick::OnPointerDown(PointerEventData& e) {
    held_ = true;
    FromPointer(e.position);
}

void Joystick::OnDrag(PointerEventData& e) {
    if (held_) FromPointer(e.position);
}

void Joystick::OnPointerUp(PointerEventData&) {
    held_ = false;
    SetInput({});
}

void Joystick::OnFrame() {
    if (held_ || !useKeys) return;
    Vector2 v;
    if (Input::GetKey("Right") || Input::GetKey("D")) v.x += 1;
    if (Input::GetKey("Left") || Input::GetKey("A")) v.x -= 1;
    if (Input::GetKey("Up") || Input::GetKey("W")) v.y += 1;
    if (Input::GetKey("Down") || Input::GetKey("S")) v.y -= 1;
    if (v.x != input_.x || v.y != input_.y) SetInput(v);
}

}  // namespace platform
