// Joysticks: finger and key input to axes, the handle's placement, look-up by name.
#include "platform/ui/Joystick.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"

namespace platform {

// Turns a finger or held keys into one input vector no longer than 1 and moves the handle to
// match. Pointer events and OnFrame both end in SetInput, which alone writes input_. held_ chooses
// the source: while it is set the keys are not read, and release or deactivation zeroes the
// vector. OnCreate has to come first, as it stores ui_ and builds the missing parts; activation
// then registers the stick with the UiSystem, which Find asks by name.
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
        auto* area = sceneObject().AddComponent<UiImage>();
        area->shape = ImageShape::Circle;
        area->color = {1, 1, 1, 0.35f};
        // A floating stick's area is only where presses land: seen through, still hit.
        if (floating) area->color = {1, 1, 1, 0};
    }
    // The base comes before the handle, because a floating stick's handle is created as the base's
    // child and needs background to be set.
    if (floating && !background) {
        SceneObject* b = world().CreateObject("Base", &sceneObject().transform());
        RectTransform& r = RectTransform::Ensure(*b);
        r.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {floatingRadius * 2, floatingRadius * 2});
        auto* image = b->AddComponent<UiImage>();
        image->shape = ImageShape::Circle;
        image->color = {1, 1, 1, 0.3f};
        image->raycastTarget = false;
        background = &r;
    }
    if (!handle) {
        Transform* parent = floating ? &background->transform() : &sceneObject().transform();
        SceneObject* h = world().CreateObject("Handle", parent);
        RectTransform& r = RectTransform::Ensure(*h);
        r.Set({0.25f, 0.25f}, {0.75f, 0.75f}, {0.5f, 0.5f}, {0, 0}, {0, 0});  // half the area
        auto* image = h->AddComponent<UiImage>();
        image->shape = ImageShape::Circle;
        image->color = {1, 1, 1, 0.8f};
        image->raycastTarget = false;
        handle = &r;
    }
}

void Joystick::OnActivate() {
    ui_->Add(this);
    ShowBase(false);
    SetAreaTakesPresses(true);
}

void Joystick::SetAreaTakesPresses(bool on) {
    // A floating stick switched off must not swallow presses meant for the game beneath it.
    if (floating)
        if (auto* area = GetComponent<Graphic>()) area->raycastTarget = on;
}

void Joystick::ShowBase(bool show) {
    if (!floating) return;
    if (RectTransform* b = background.Get()) b->sceneObject().SetActive(show);
}

void Joystick::OnDeactivate() {
    ui_->Remove(this);
    SetAreaTakesPresses(false);
    ShowBase(false);
    // Cleared here so that the keys work after a reactivation even if no release reaches the
    // stick.
    held_ = false;
    SetInput({});
}

// The length is cut to 1 before the dead zone is tested: two keys on a diagonal give (1, 1),
// stored as about (0.71, 0.71). The dead zone cuts off without rescaling: with deadZone 0.2, a
// length of 0.1 becomes 0 and 0.3 stays 0.3.
void Joystick::SetInput(Vector2 v) {
    if (v.SqrMagnitude() > 1) v = v.Normalized();
    if (v.Magnitude() < deadZone) v = {};
    input_ = v;
    if (floating) {
        if (RectTransform* h = handle.Get()) h->SetAnchoredPosition(v * floatingRadius);
        return;
    }
    if (RectTransform* h = handle.Get()) {
        Rect area = RectTransform::Ensure(sceneObject()).rect();
        h->SetAnchoredPosition(
            {v.x * area.width * 0.5f * handleRange, v.y * area.height * 0.5f * handleRange});
    }
}

void Joystick::FromPointer(Vector2 screenPoint) {
    RectTransform& area = RectTransform::Ensure(sceneObject());
    Rect r = area.rect();
    // An area without size gives no radius to divide by, so the last input stays.
    if (!(r.width > 0) || !(r.height > 0)) return;
    if (floating) {
        float radius = floatingRadius > 0 ? floatingRadius : 1;
        SetInput((area.ScreenToCanvas(screenPoint) - origin_) * (1.f / radius));
        return;
    }
    // ScreenToCanvas measures from the pivot, hence the shift to the centre. Each axis has its own
    // radius: in a 200 by 100 area with handleRange 1, a point 50 right and 25 up gives (0.5,
    // 0.5).
    Vector2 local = area.ScreenToCanvas(screenPoint) - r.center();
    float radiusX = r.width * 0.5f * handleRange, radiusY = r.height * 0.5f * handleRange;
    SetInput({local.x / radiusX, local.y / radiusY});
}

void Joystick::OnPointerDown(PointerEventData& e) {
    held_ = true;
    if (floating) {
        // Must be set before FromPointer runs below: the press point minus itself is 0, so a
        // floating stick starts at rest, while a fixed one deflects at once.
        origin_ = RectTransform::Ensure(sceneObject()).ScreenToCanvas(e.position);
        if (RectTransform* b = background.Get()) {
            // The base is anchored at the area's centre; the press point is from the pivot.
            Rect r = RectTransform::Ensure(sceneObject()).rect();
            b->SetAnchoredPosition(origin_ - r.center());
        }
        ShowBase(true);
    }
    FromPointer(e.position);
}

void Joystick::OnDrag(PointerEventData& e) {
    // A drag that goes on after a deactivation is ignored, since held_ was cleared there.
    if (held_) FromPointer(e.position);
}

void Joystick::OnPointerUp(PointerEventData&) {
    held_ = false;
    SetInput({});
    ShowBase(false);
}

void Joystick::OnFrame() {
    if (held_ || !useKeys) return;
    // Starts from 0 each frame, so letting go of the keys brings the stick back to rest, and
    // opposite keys cancel out.
    Vector2 v;
    if (Input::GetKey("Right") || Input::GetKey("D")) v.x += 1;
    if (Input::GetKey("Left") || Input::GetKey("A")) v.x -= 1;
    if (Input::GetKey("Up") || Input::GetKey("W")) v.y += 1;
    if (Input::GetKey("Down") || Input::GetKey("S")) v.y -= 1;
    if (v.x != input_.x || v.y != input_.y) SetInput(v);
}

}  // namespace platform
