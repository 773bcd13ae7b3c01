// The drag layer: pick on press, follow the finger over the ground plane, drop on release.
#include "platform/input/DragLayer.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"

namespace platform {

// Lets the primary pointer pick up, carry and drop one object. OnFrame picks on the press, moves
// the object through Follow and ends in Drop, while PlanePoint turns a screen point into a ground
// point for both the grab offset and the carried position. The held object is a Ref, so if it is
// destroyed while carried it reads as none and OnDrop is not raised. Creating the layer also makes
// the input system, which Input:: looks up but does not create.
void DragLayer::OnCreate() { world().System<InputSystem>(); }

bool DragLayer::PlanePoint(Vector2 screen, Vector3* out) const {
    if (!screenToRay) return false;
    Ray ray = screenToRay(screen);
    if (std::fabs(ray.direction.y) < 1e-6f) return false;
    // From origin height 10 with direction.y -0.5 and ground 0, t is 20. A negative t puts the
    // plane behind the ray.
    float t = (groundHeight - ray.origin.y) / ray.direction.y;
    if (t < 0) return false;
    *out = ray.GetPoint(t);
    return true;
}

void DragLayer::Follow(SceneObject& obj) {
    Vector3 p;
    // With no ground point, the object keeps its place and its easing velocity.
    if (!PlanePoint(Input::mousePosition(), &p)) return;
    Vector3 target = p + grabOffset_;
    target.y = groundHeight + liftHeight;
    Transform& t = obj.transform();
    if (smoothTime <= 0) {
        t.SetPosition(target);
        velocity_ = {};
        return;
    }
    t.SetPosition(
        Vector3::SmoothDamp(t.position(), target, velocity_, smoothTime, Time::unscaledDeltaTime()));
}

void DragLayer::OnFrame() {
    if (Input::GetMouseButtonDown()) {
        ignoring_ = pointerOverUi && pointerOverUi();
        if (!ignoring_ && !held_ && pick && screenToRay) {
            if (SceneObject* obj = pick(screenToRay(Input::mousePosition()))) {
                held_ = obj;
                grabOffset_ = {};
                velocity_ = {};
                Vector3 p;
                if (keepGrabOffset && PlanePoint(Input::mousePosition(), &p)) {
                    grabOffset_ = obj->transform().position() - p;
                    grabOffset_.y = 0;
                }
                OnPickUp.Raise(obj);
            }
        }
    }
    // The release frame follows once more: a lifted finger may report a last position.
    if (SceneObject* obj = held_.Get(); obj && (Input::GetMouseButton() || Input::GetMouseButtonUp())) {
        Follow(*obj);
        if (Input::GetMouseButton()) OnHold.Raise(obj);
    }
    if (Input::GetMouseButtonUp()) {
        ignoring_ = false;
        Drop();
    }
}

void DragLayer::Drop() {
    SceneObject* obj = held_.Get();
    // Cleared before OnDrop is raised, so a listener sees held() as none, and deactivating the
    // layer from it causes no second drop.
    held_.Reset();
    if (!obj) return;
    if (dropToGround) {
        Vector3 p = obj->transform().position();
        p.y = groundHeight;
        obj->transform().SetPosition(p);
    }
    OnDrop.Raise(obj);
}

void DragLayer::OnDeactivate() {
    ignoring_ = false;
    // Torn down with its scene: the listeners may be gone already.
    if (sceneObject().IsBeingDestroyed())
        held_.Reset();
    else
        Drop();
}

}  // namespace platform
