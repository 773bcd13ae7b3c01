// The UI event dispatcher: hit-tests the topmost widget under the primary pointer each frame and
// delivers pointer events to it, keeps the selected object, and tells whether the pointer is over UI.
#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"
#include "platform/ui/PointerEventData.h"

namespace platform {

class Selectable;

class InputSystem;
class UiSystem;

// It runs at the input phase, right after the input system, so handlers see this frame's input
// and what they change is seen by this frame's ticks. Only the first active dispatcher (in
// activation order) works; others wait. Per frame, in this order: enter/exit for the hovered
// object (a lifted finger hovers nothing), then press (selection, down), drag (begin, drag),
// release (up, click, end drag). A press and release in one frame run both.
// While one is active, scripted `press NAME` finds widgets through it.
class EventSystem : public Behaviour {
public:
    // The current world's working dispatcher, or none.
    static EventSystem* current();

    float pixelDragThreshold = 10;  // window pixels a press moves before it becomes a drag

    SceneObject* currentSelectedGameObject() const;
    void SetSelectedGameObject(SceneObject* obj);
    // Is the primary pointer over a raycast-target UI graphic now?
    bool IsPointerOverGameObject() const;
    // What the last processed frame found under the pointer.
    SceneObject* hoveredObject() const { return hover_.Get(); }
    SceneObject* pressedObject() const { return press_.Get(); }
    const PointerEventData& pointerData() const { return data_; }

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class UiSystem;
    void Process();
    void UpdateHover(SceneObject* hovered);
    void Press(SceneObject* hit);
    void Drag(bool moving);
    void Release(SceneObject* hit);

    UiSystem* ui_ = nullptr;
    InputSystem* input_ = nullptr;
    PointerEventData data_;
    Ref<SceneObject> hover_, press_, drag_, selected_;
    bool dragThreshold_ = true;
    std::vector<Ref<SceneObject>> hoverChain_;
    std::vector<Selectable*> selectables_;  // SetSelectedGameObject's list, kept between presses
};

}  // namespace platform
