// The static input facade: reads the current world's input system, or idle defaults without one.
#include "platform/input/Input.h"

#include "platform/core/World.h"
#include "platform/input/InputSystem.h"

namespace platform {
namespace {

// Forwards each static query to the input system of the current world. The system is looked up
// again on each call, so no pointer is kept that could outlive its world. The lookup finds an
// existing system and does not make one. Without a world or a system the queries report nothing
// pressed, typed or touched.
const InputSystem* Current() {
    World* w = World::Current();
    return w ? w->FindSystem<InputSystem>() : nullptr;
}

}  // namespace

bool Input::GetMouseButtonDown(int button) {
    const InputSystem* s = Current();
    return s && s->GetMouseButtonDown(button);
}
bool Input::GetMouseButton(int button) {
    const InputSystem* s = Current();
    return s && s->GetMouseButton(button);
}
bool Input::GetMouseButtonUp(int button) {
    const InputSystem* s = Current();
    return s && s->GetMouseButtonUp(button);
}
Vector2 Input::mousePosition() {
    const InputSystem* s = Current();
    return s ? s->mousePosition() : Vector2{};
}
Vector2 Input::mouseDelta() {
    const InputSystem* s = Current();
    return s ? s->mouseDelta() : Vector2{};
}
int Input::touchCount() {
    const InputSystem* s = Current();
    return s ? s->touchCount() : 0;
}
// The fallback is a default Touch, which reads as finger 0 in phase Began, so callers should check
// touchCount() first.
Touch Input::GetTouch(int index) {
    const InputSystem* s = Current();
    return s ? s->GetTouch(index) : Touch{};
}
bool Input::touchSupported() {
    const InputSystem* s = Current();
    return s && s->touchSupported();
}
bool Input::GetKeyDown(const std::string& key) {
    const InputSystem* s = Current();
    return s && s->GetKeyDown(key);
}
bool Input::GetKey(const std::string& key) {
    const InputSystem* s = Current();
    return s && s->GetKey(key);
}
bool Input::GetKeyUp(const std::string& key) {
    const InputSystem* s = Current();
    return s && s->GetKeyUp(key);
}
std::string Input::inputString() {
    const InputSystem* s = Current();
    return s ? s->inputString() : std::string();
}
// The fallback equals the input system's own initial size, so code that divides by it meets no
// zero.
Vector2 Input::screenSize() {
    const InputSystem* s = Current();
    return s ? s->screenSize() : Vector2{540, 960};
}

}  // namespace platform
