// The input system: event queue, primary pointer, touches, keys, text and the script player.
#include "platform/input/InputSystem.h"

#include <algorithm>
#include <cctype>

#include "platform/core/World.h"

namespace platform {
namespace {

// Turns queued input events into state that stays steady for the rest of the frame. Feed only
// stores events. The input phase clears what lasted one frame, advances the script, then applies
// the queue in order, and the getters read the result. Mouse and touch events share buttons_[0]
// and position_, with primaryHeldByTouch_ and primaryFinger_ deciding which device may move or
// release them. Touches are also tracked one by one in fingers_, and keys in held, down and up
// lists.
bool SameKey(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

InputSystem::InputSystem(World& world) : world_(world) {}
InputSystem::~InputSystem() = default;

void InputSystem::Feed(const InputEvent& e) { pending_.push_back(e); }

void InputSystem::SetScreenSize(Vector2 pixels) {
    // A size with a zero or negative side is ignored, so the last usable size stays.
    if (pixels.x > 0 && pixels.y > 0) screenSize_ = pixels;
}

void InputSystem::Play(ScriptedInput script) {
    script_ = std::make_unique<ScriptedInput>(std::move(script));
    // Script time is counted from this moment on the unscaled clock, so a time scale of 0 does not
    // halt the script.
    scriptStart_ = world_.time().unscaledTime;
}

void InputSystem::SetWidgetResolver(const void* owner, WidgetResolver resolver) {
    resolverOwner_ = owner;
    resolver_ = std::move(resolver);
}

void InputSystem::ClearWidgetResolver(const void* owner) {
    // The owner pointer is only compared. A UI that goes away late cannot remove the resolver that
    // a newer one has set since.
    if (owner != resolverOwner_) return;
    resolverOwner_ = nullptr;
    resolver_ = nullptr;
}

std::optional<Vector2> InputSystem::ResolveWidget(std::string_view name) const {
    if (!resolver_) return std::nullopt;
    return resolver_(name);
}

void InputSystem::OnInputPhase(World& world) {
    // Must come before the events are applied: it resets the down and up flags that they set.
    BeginFrame();
    if (script_) script_->Advance(*this, world.time().unscaledTime - scriptStart_);
    // Events fed while applying (none today) wait for the next frame.
    applying_.swap(pending_);
    for (const InputEvent& e : applying_) Apply(e);
    applying_.clear();
    // The net movement of the frame: moves of 3 and then 4 pixels right give 7. A press at a new
    // place counts too, as it also sets position_.
    delta_ = position_ - frameStartPosition_;
}

void InputSystem::BeginFrame() {
    for (Buttons& b : buttons_) b.down = b.up = false;
    keysDown_.clear();
    keysUp_.clear();
    text_.clear();
    wheel_ = 0;
    frameStartPosition_ = position_;
    // Touches that ended last frame go; a touch held over from a same-frame tap ends now.
    std::erase_if(fingers_, [](const Finger& f) {
        return f.touch.phase == TouchPhase::Ended || f.touch.phase == TouchPhase::Canceled;
    });
    // Runs after the erase above. The other way round, a touch set to Ended here would be removed
    // before anyone could read it.
    for (Finger& f : fingers_) {
        f.touch.deltaPosition = {};
        if (f.endNextFrame) {
            f.touch.phase = TouchPhase::Ended;
            f.endNextFrame = false;
        } else {
            f.touch.phase = TouchPhase::Stationary;
        }
    }
}

// The pointer goes stale when fingers_ grows or shrinks, so use it at once and do not store it.
InputSystem::Finger* InputSystem::FindFinger(int finger) {
    for (Finger& f : fingers_)
        if (f.touch.fingerId == finger) return &f;
    return nullptr;
}

void InputSystem::Apply(const InputEvent& e) {
    using K = InputEvent::Kind;
    switch (e.kind) {
        case K::PointerDown:
            PointerDown(e.finger, e.button, e.position);
            break;
        case K::PointerUp:
            PointerUp(e.finger, e.button, e.position);
            break;
        case K::PointerMove:
            PointerMove(e.finger, e.position);
            break;
        case K::KeyDown:
            // Ignoring repeats keeps each key in keysHeld_ once, so a single erase on release is
            // enough.
            if (!HasKey(keysHeld_, e.key)) {
                keysHeld_.push_back(e.key);
                keysDown_.push_back(e.key);
            }
            break;
        case K::KeyUp: {
            auto it = std::find_if(keysHeld_.begin(), keysHeld_.end(),
                                   [&](const std::string& k) { return SameKey(k, e.key); });
            // A release without a known press reports nothing.
            if (it != keysHeld_.end()) {
                keysHeld_.erase(it);
                keysUp_.push_back(e.key);
            }
            break;
        }
        case K::Text:
            text_ += e.text;
            break;
        case K::Wheel:
            wheel_ += e.wheel;
            break;
    }
}

void InputSystem::TouchBegin(int finger, Vector2 p) {
    Finger* f = FindFinger(finger);
    if (!f) {
        fingers_.emplace_back();
        f = &fingers_.back();
    }
    f->touch = Touch{finger, p, {}, TouchPhase::Began};
    f->endNextFrame = false;
}

void InputSystem::TouchMove(int finger, Vector2 p) {
    if (Finger* f = FindFinger(finger)) {
        // Deltas add up within a frame: x going from 10 to 14 to 20 gives 10.
        f->touch.deltaPosition += p - f->touch.position;
        f->touch.position = p;
        // Only Stationary changes, so a touch that moves in its first frame still reports Began.
        if (f->touch.phase == TouchPhase::Stationary) f->touch.phase = TouchPhase::Moved;
    }
}

void InputSystem::TouchEnd(int finger, Vector2 p) {
    if (Finger* f = FindFinger(finger)) {
        f->touch.deltaPosition += p - f->touch.position;
        f->touch.position = p;
        if (f->touch.phase == TouchPhase::Began)
            f->endNextFrame = true;  // let this frame report Began
        else
            f->touch.phase = TouchPhase::Ended;
    }
}

void InputSystem::PointerDown(int finger, int button, Vector2 p) {
    if (finger < 0) {
        if (button < 0 || button > 2) return;
        if (button == 0 && primaryHeldByTouch_) return;  // a finger holds the primary pointer
        if (button == 0) primaryFinger_ = -1;
        position_ = p;
        // A second press of a held button raises no new down and begins no new touch.
        if (!buttons_[button].held) {
            buttons_[button].down = true;
            if (button == 0 && mouseSimulatesTouch_) TouchBegin(kMouseTouchId, p);
        }
        buttons_[button].held = true;
        return;
    }
    touchSupported_ = true;
    TouchBegin(finger, p);
    // A further finger is tracked as a touch only. It does not inherit the pointer when the first
    // one lifts; it has to press again.
    if (!buttons_[0].held) {
        primaryFinger_ = finger;
        primaryHeldByTouch_ = true;
        position_ = p;
        buttons_[0].down = true;
        buttons_[0].held = true;
    }
}

void InputSystem::PointerUp(int finger, int button, Vector2 p) {
    if (finger < 0) {
        if (button < 0 || button > 2) return;
        if (button == 0 && primaryHeldByTouch_) return;
        position_ = p;
        if (buttons_[button].held) {
            buttons_[button].up = true;
            if (button == 0 && mouseSimulatesTouch_) TouchEnd(kMouseTouchId, p);
        }
        buttons_[button].held = false;
        return;
    }
    TouchEnd(finger, p);
    // primaryFinger_ keeps its value here, so the frame of the release can still tell which finger
    // it was.
    if (primaryHeldByTouch_ && finger == primaryFinger_) {
        primaryHeldByTouch_ = false;
        position_ = p;
        buttons_[0].up = true;
        buttons_[0].held = false;
    }
}

void InputSystem::PointerMove(int finger, Vector2 p) {
    if (finger < 0) {
        // Otherwise mouse moves would pull position_ away from the finger that holds the pointer.
        if (primaryHeldByTouch_) return;
        primaryFinger_ = -1;  // a moving mouse points again, even on a touch screen
        position_ = p;
        if (mouseSimulatesTouch_ && buttons_[0].held) TouchMove(kMouseTouchId, p);
        return;
    }
    TouchMove(finger, p);
    if (primaryHeldByTouch_ && finger == primaryFinger_) position_ = p;
}

// Buttons outside 0 to 2 read as not pressed, which also keeps the index within buttons_.
bool InputSystem::GetMouseButtonDown(int button) const {
    return button >= 0 && button <= 2 && buttons_[button].down;
}
bool InputSystem::GetMouseButton(int button) const {
    return button >= 0 && button <= 2 && buttons_[button].held;
}
bool InputSystem::GetMouseButtonUp(int button) const {
    return button >= 0 && button <= 2 && buttons_[button].up;
}

// The index is a place in the list and can shift when ended touches are erased, so follow a finger
// across frames by its fingerId. An index out of range gives a default Touch.
Touch InputSystem::GetTouch(int index) const {
    if (index < 0 || index >= touchCount()) return {};
    return fingers_[static_cast<size_t>(index)].touch;
}

bool InputSystem::HasKey(const std::vector<std::string>& list, std::string_view key) {
    for (const std::string& k : list)
        if (SameKey(k, key)) return true;
    return false;
}

bool InputSystem::GetKeyDown(std::string_view key) const { return HasKey(keysDown_, key); }
bool InputSystem::GetKey(std::string_view key) const { return HasKey(keysHeld_, key); }
bool InputSystem::GetKeyUp(std::string_view key) const { return HasKey(keysUp_, key); }

}  // namespace platform
