// The world's UI service: knows the active canvases, event dispatchers and joysticks; at the input
// phase (after the input system) it lays the canvases out and lets the current dispatcher work.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/WorldSystem.h"
#include "platform/math/Vector2.h"
#include "platform/render/UiDrawList.h"

namespace platform {

class Canvas;
class EventSystem;
class Graphic;
class InputSystem;
class Joystick;
class SceneObject;
class RectTransform;
class World;

class UiSystem : public WorldSystem {
public:
    explicit UiSystem(World& world);

    void OnInputPhase(World& world) override;

    InputSystem& input() const { return *input_; }
    Vector2 screenSize() const;

    // Root canvases, topmost first (higher sorting order, then the one activated later).
    const std::vector<Canvas*>& RootCanvasesTopFirst();
    // Lays out what changed since the last layout.
    void Layout();
    // Counts the UI's hierarchy changes (moves, reorders, creations and destructions of UI
    // elements, graphics, groups and canvases): the canvases' flat lists and caches follow it.
    uint64_t structureEpoch() const { return structureEpoch_; }
    void TouchStructure() { ++structureEpoch_; }
    // Off: every frame and query works layout, links and hit lists out afresh, as if nothing were
    // cached. For benchmarks side by side and for checking that the caches change nothing.
    static void SetCaches(bool on) { s_caches_ = on; }
    static bool caches() { return s_caches_; }
    // Work done so far: element layouts worked out (not skipped as unchanged) and flat hit and
    // paint lists built.
    struct Work {
        uint64_t layouts = 0, listBuilds = 0;
    };
    const Work& work() const { return work_; }
    // The topmost raycast-target graphic under a screen point over every canvas, or none.
    Graphic* Raycast(Vector2 screenPoint);
    // Every root canvas, bottom first: the painter the renderer calls each frame.
    void Paint(UiDrawList& out, Vector2 windowPixels);

    // An active UI object (one with a RectTransform, under an active canvas) by name, searching
    // the topmost canvas first; none when absent.
    SceneObject* FindWidget(std::string_view name);
    std::optional<Vector2> WidgetCenter(std::string_view name);

    // The first active event dispatcher, the only one that processes input.
    EventSystem* currentEventSystem() const;
    Joystick* FindJoystick(std::string_view name) const;

private:
    friend class Canvas;
    friend class RectTransform;
    friend class EventSystem;
    friend class Joystick;
    void Add(Canvas* c);
    void Remove(Canvas* c);
    void Add(EventSystem* e);
    void Remove(EventSystem* e);
    void Add(Joystick* j);
    void Remove(Joystick* j);
    void RefreshResolver();
    void QueueLayout(RectTransform* r);
    void FlushLayout();

    InputSystem* input_;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<EventSystem>> eventSystems_;
    std::vector<Ref<Joystick>> joysticks_;
    std::vector<Canvas*> sorted_;
    std::vector<Ref<RectTransform>> layoutQueue_, flushing_;
    uint64_t structureEpoch_ = 1;
    Work work_;
    static inline bool s_caches_ = true;
};

}  // namespace platform
