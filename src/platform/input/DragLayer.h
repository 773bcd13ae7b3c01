// Picks the object under the finger, carries it over a horizontal ground plane while the primary
// pointer is held, and drops it on release. Picking and screen rays are injected (physics, camera).
#pragma once

#include <functional>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace platform {

// Per frame (frame tick, after the input phase): a press picks; while held the object follows
// the point where the finger's ray meets the plane y = groundHeight, raised by liftHeight and
// eased by smoothTime (real time, 0 snaps); the release drops it (back on the plane when
// dropToGround). A press that starts over UI is ignored until it is released. Deactivating the
// layer drops what it holds (silently when it is being destroyed). A press and release in one frame report
// pick-up, then drop.
class DragLayer : public Behaviour {
public:
    std::function<SceneObject*(const Ray&)> pick;         // what the finger touches, or none
    std::function<Ray(Vector2 screenPoint)> screenToRay;  // window pixels, origin bottom-left
    std::function<bool()> pointerOverUi;                  // optional

    float groundHeight = 0;
    float liftHeight = 0;
    float smoothTime = 0;
    bool keepGrabOffset = false;  // keep where on the object the finger grabbed it, not its centre
    bool dropToGround = true;

    Event<SceneObject*> OnPickUp;
    Event<SceneObject*> OnHold;  // each held frame, after the object moved
    Event<SceneObject*> OnDrop;

    SceneObject* held() const { return held_.Get(); }
    bool ignoringPress() const { return ignoring_; }

    void OnCreate() override;
    void OnFrame() override;
    void OnDeactivate() override;

private:
    bool PlanePoint(Vector2 screen, Vector3* out) const;
    void Follow(SceneObject& obj);
    void Drop();

    Ref<SceneObject> held_;
    Vector3 grabOffset_;
    Vector3 velocity_;
    bool ignoring_ = false;
};

}  // namespace platform
