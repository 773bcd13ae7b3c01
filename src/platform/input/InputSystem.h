// The world's input state: queues platform-neutral events (window or script) and turns them into
// this frame's pointer, touch, key and text state at the input phase. `Input::` reads it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/WorldSystem.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvent.h"
#include "platform/input/ScriptedInput.h"
#include "platform/math/Vector2.h"

namespace platform {

class World;

// Frame rules:
// - Button 0 is the primary pointer: the left mouse button, or the first finger that touches while
//   nothing else holds the pointer; it stays that finger's until it lifts. Buttons 1 and 2 are the
//   mouse's right and middle buttons.
// - A press and release within one frame both register (down and up are true, held is false).
// - Touches: Began in their first frame, then Moved or Stationary, Ended in the frame they lift.
//   A touch that begins and ends within one frame reports Began, then Ended in the next frame, so
//   that both phases are seen.
// - A key held down repeats no "down"; key names compare without regard to case.
// - A script (Play) feeds its events at the start of the input phase, before the queue is applied.
class InputSystem : public WorldSystem {
public:
    explicit InputSystem(World& world);
    ~InputSystem() override;

    // Queues an event for the next input phase.
    void Feed(const InputEvent& e);
    void OnInputPhase(World& world) override;

    bool GetMouseButtonDown(int button = 0) const;
    bool GetMouseButton(int button = 0) const;
    bool GetMouseButtonUp(int button = 0) const;
    Vector2 mousePosition() const { return position_; }  // window pixels, origin bottom-left
    Vector2 mouseDelta() const { return delta_; }
    float mouseScrollDelta() const { return wheel_; }
    // -1 for the mouse, else the finger id of the touch that holds the primary pointer (or last did).
    int primaryPointerId() const { return primaryFinger_; }
    bool primaryIsTouch() const { return primaryFinger_ >= 0; }

    int touchCount() const { return static_cast<int>(fingers_.size()); }
    Touch GetTouch(int index) const;
    bool touchSupported() const { return touchSupported_; }
    void SetTouchSupported(bool supported) { touchSupported_ = supported; }
    // The left mouse button also shows as touch kMouseTouchId, for code that reads touches on a
    // desktop. Off by default.
    static constexpr int kMouseTouchId = 0;
    bool mouseSimulatesTouch() const { return mouseSimulatesTouch_; }
    void SetMouseSimulatesTouch(bool on) { mouseSimulatesTouch_ = on; }

    bool GetKeyDown(std::string_view key) const;
    bool GetKey(std::string_view key) const;
    bool GetKeyUp(std::string_view key) const;
    const std::string& inputString() const { return text_; }

    Vector2 screenSize() const { return screenSize_; }
    // The window calls this when its size changes.
    void SetScreenSize(Vector2 pixels);

    // Scripted input, applied at each input phase; its clock starts now (real time).
    void Play(ScriptedInput script);
    ScriptedInput* script() { return script_.get(); }
    const ScriptedInput* script() const { return script_.get(); }
    void StopScript() { script_.reset(); }

    // The UI registers how a widget name maps to its screen centre (for scripted presses).
    using WidgetResolver = std::function<std::optional<Vector2>(std::string_view name)>;
    void SetWidgetResolver(const void* owner, WidgetResolver resolver);
    // Clears the resolver only when `owner` registered it.
    void ClearWidgetResolver(const void* owner);
    std::optional<Vector2> ResolveWidget(std::string_view name) const;
    bool hasWidgetResolver() const { return static_cast<bool>(resolver_); }

private:
    struct Finger {
        Touch touch;
        bool endNextFrame = false;
    };
    struct Buttons {
        bool down = false, held = false, up = false;
    };

    void BeginFrame();
    void Apply(const InputEvent& e);
    void PointerDown(int finger, int button, Vector2 p);
    void PointerUp(int finger, int button, Vector2 p);
    void PointerMove(int finger, Vector2 p);
    void TouchBegin(int finger, Vector2 p);
    void TouchMove(int finger, Vector2 p);
    void TouchEnd(int finger, Vector2 p);
    Finger* FindFinger(int finger);
    static bool HasKey(const std::vector<std::string>& list, std::string_view key);

    World& world_;
    std::vector<InputEvent> pending_, applying_;
    Buttons buttons_[3];
    Vector2 position_, frameStartPosition_, delta_;
    float wheel_ = 0;
    int primaryFinger_ = -1;
    bool primaryHeldByTouch_ = false;
    std::vector<Finger> fingers_;
    bool touchSupported_ = false;
    bool mouseSimulatesTouch_ = false;
    std::vector<std::string> keysHeld_, keysDown_, keysUp_;
    std::string text_;
    Vector2 screenSize_{540, 960};
    std::unique_ptr<ScriptedInput> script_;
    double scriptStart_ = 0;
    WidgetResolver resolver_;
    const void* resolverOwner_ = nullptr;
};

}  // namespace platform
