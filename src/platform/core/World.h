// The world: scenes, scene objects, behaviours, clocks, routines, invocations and systems.
//
// Contract every behaviour relies on:
// Objects and ownership
// - A World owns scenes; a scene owns its root objects; an object owns its children and behaviours.
//   Everyone else holds a Ref<T>, which reads as none once its target is destroyed.
// - No static state survives a world: singletons hold Refs, which read as none when it ends.
// Lifecycle of a behaviour (active in hierarchy = the object and all its parents are active)
// 1. OnCreate: when added to an object active in hierarchy, or the first time it becomes so;
//    parent before children, behaviours in the order added. Inside a template or scene build it
//    runs after the build returns, so fields set by the build are seen.
// 2. OnActivate: right after creation, and each time it becomes active (and enabled) again.
// 3. OnFirstFrame: once, at the start of the next update phase in which it is active; objects made
//    during an update phase start in the next frame's. No tick reaches it before that.
// 4. OnPhysicsTick, OnFrame, OnLateFrame (below).
// 5. OnDeactivate: each time it stops being active; its routines stop then.
// 6. OnDestroyed: once, if it was created; children first.
// - Destroy is deferred to the end of the frame (destroying twice is harmless); DestroyNow removes
//   within the call. Objects deactivated or destroyed during a pass are skipped for the rest of it;
//   passes iterate a snapshot, so objects added during a pass wait for the next one.
// One frame, in this order
// 1. Input. 2. Physics: while the accumulator holds a fixed step (0.02 s game time): physics ticks,
//    the physics step, contact reports; at most 8 steps a frame. 3. First-frame handlers.
// 4. Frame ticks. 5. Delayed invocations, then timed routines due now. 6. Tweens.
// 7. Late-frame ticks. 8. Render. 9. Deferred destruction, then a pending scene load.
// 10. End of frame (the preference store flushes if anything changed).
// Time: the game clock is scaled and read once per frame; time scale 0 stops it, game-time
// routines, invocations, tweens and physics, but not real-time routines.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/core/WorldSystem.h"

namespace platform {

struct WorldOptions {
    bool headless = true;
    float fixedFrameTime = 1.f / 60.f;  // Step() frame length
};

class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world being stepped, or the last one made.
    static World* Current();

    bool headless() const { return options_.headless; }

    // Objects. New objects go into the active scene (or under parent) and are active.
    SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
    SceneObject* Instantiate(const Template& t, Vector3 position, Quaternion rotation,
                             Transform* parent = nullptr);
    // Keeps the template's local placement under parent.
    SceneObject* Instantiate(const Template& t, Transform* parent = nullptr);
    void Destroy(SceneObject* obj);
    void Destroy(Behaviour* b);
    void DestroyNow(SceneObject* obj);
    void DestroyNow(Behaviour* b);
    // The object's root survives single-mode scene loads.
    void DontDestroyOnLoad(SceneObject* obj);
    bool IsDontDestroyOnLoad(const SceneObject* obj) const;

    // Look-ups over loaded scenes in a fixed order (scene, then depth first); active objects only
    // unless includeInactive.
    SceneObject* Find(std::string_view name) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // The same into `out` (cleared first), so that a caller that keeps its list allocates nothing.
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;
    void ForEachObject(const std::function<void(SceneObject&)>& fn, bool includeInactive = true) const;

    // Scenes. A single-mode load replaces every open scene; objects kept by DontDestroyOnLoad stay.
    void RegisterScene(std::string name, std::function<void(World&)> build);
    bool HasScene(std::string_view name) const;
    Scene& activeScene() { return *scenes_[active_]; }
    // Loads at the end of this frame.
    void LoadScene(std::string_view name);
    // Loads over several frames with progress; activation waits for allowSceneActivation.
    std::shared_ptr<SceneLoad> LoadSceneAsync(std::string_view name);
    // Build indices follow registration order.
    std::shared_ptr<SceneLoad> LoadSceneAsync(int buildIndex);
    std::string SceneNameByIndex(int buildIndex) const;
    // Raised after a loaded scene's objects were created.
    Event<Scene*> OnSceneLoaded;
    int sceneLoadFrames = 6;  // frames a background load takes

    // Time.
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    void SetTimeScale(float scale);

    // Stepping. Step runs fixed frames; StepSeconds runs fixed frames covering that much real time.
    void Step(int frames = 1);
    void StepSeconds(double seconds);
    void Frame(float unscaledDeltaTime);
    bool inFrame() const { return inFrame_; }

    // Application quit and going to the background: every created behaviour's handler runs (active
    // or not, in object order), then the event. Quit runs once; the app calls it before its final save.
    void ApplicationQuit();
    void ApplicationPause(bool paused);
    bool quitting() const { return quitting_; }
    Event<> OnApplicationQuitAction;
    Event<bool> OnApplicationPauseAction;

    // Systems, made on first request, in request order.
    template <class T>
    T& System();
    template <class T>
    T* FindSystem() const;

    // Counters for tests and benchmarks.
    size_t RoutineCount() const;
    size_t InvokeCount() const;

private:
    friend class Behaviour;
    friend class SceneObject;
    friend class Transform;

    struct TickEntry {
        Behaviour* b;  // null: left the list during a pass
    };
    struct RoutineEntry {
        uint64_t id = 0;
        Behaviour* owner = nullptr;
        Routine::Handle handle{};
        uint64_t parent = 0;
        bool killPending = false;
        bool childDone = false;
    };
    struct InvokeEntry {
        Behaviour* owner = nullptr;
        std::string method;
        double at = 0;
        float rate = 0;
        bool repeating = false;
        bool cancelled = false;
    };

    // Lifecycle.
    void AttachToParent(std::unique_ptr<SceneObject> obj, SceneObject* parent, Scene* scene);
    std::unique_ptr<SceneObject> DetachFromParent(SceneObject* obj);
    void RefreshActive(SceneObject* root);
    void EnlivenTree(SceneObject* root);
    void Enliven(Behaviour* b);
    void Deaden(Behaviour* b, bool stopRoutines = true);
    void SetTickRegistration(Behaviour* b, bool on);
    void RunTicks(int kind, void (Behaviour::*fn)());
    void RunFirstFrames();
    void FlushDestroyQueue();
    void DestroyNowImpl(SceneObject* obj);
    void FinishBehaviour(Behaviour* b);
    SceneObject* MakeObject(std::string name);
    void PerformSceneLoad(const std::string& name);
    void AdvanceSceneLoads();
    Scene& DontDestroyScene() { return *scenes_[0]; }

    // Routines and invocations.
    RoutineHandle StartRoutine(Behaviour* owner, Routine r);
    void StopRoutine(Behaviour* owner, RoutineHandle h);
    void StopRoutinesOf(Behaviour* owner);
    void StopEntry(size_t index);
    void ResumeEntry(size_t index);
    bool RoutineDue(const RoutineEntry& e) const;
    void RunRoutines();
    void RunInvokes();
    void ScheduleInvoke(Behaviour* owner, std::string_view method, float delay, float rate, bool repeating);
    void CancelInvokes(Behaviour* owner, std::string_view method, bool all);
    bool HasInvoke(const Behaviour* owner, std::string_view method, bool any) const;

    WorldOptions options_;
    TimeState time_;
    double physicsAccumulator_ = 0;
    bool inFrame_ = false;
    bool quitting_ = false;
    int buildDepth_ = 0;

    std::vector<std::unique_ptr<Scene>> scenes_;  // [0] keeps objects across loads
    size_t active_ = 1;
    std::map<std::string, std::function<void(World&)>, std::less<>> sceneBuilders_;
    std::vector<std::string> sceneOrder_;
    std::string pendingLoad_;
    std::vector<std::shared_ptr<SceneLoad>> asyncLoads_;
    std::vector<int> asyncLoadFrames_;

    std::vector<TickEntry> ticks_[3];  // a behaviour is listed once started, while active
    size_t tickHoles_[3] = {0, 0, 0};
    std::vector<Ref<Behaviour>> startQueue_;
    std::vector<Ref<Behaviour>> startSnapshot_;
    std::vector<Ref<SceneObject>> destroyQueue_;
    std::vector<Ref<Behaviour>> destroyBehaviourQueue_;

    std::vector<RoutineEntry> routines_;
    uint64_t nextRoutineId_ = 1;
    uint64_t runningRoutine_ = 0;
    size_t routineHoles_ = 0;
    std::vector<InvokeEntry> invokes_;
    size_t invokeHoles_ = 0;
    bool invoking_ = false;

    std::vector<std::pair<std::type_index, std::unique_ptr<WorldSystem>>> systems_;
    World* previousCurrent_ = nullptr;
};

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    T* found = nullptr;
    for (auto& s : scenes_)
        for (auto& r : s->roots_)
            if (!found) found = r->GetComponentInChildren<T>(includeInactive);
    return found;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    FindObjectsOfType(out, includeInactive);
    return out;
}

template <class T>
void World::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
    out.clear();
    for (auto& s : scenes_)
        for (auto& r : s->roots_) r->GetComponentsInChildren(out, includeInactive);
}

template <class T>
T& World::System() {
    if (T* s = FindSystem<T>()) return *s;
    auto sys = std::make_unique<T>(*this);
    T* raw = sys.get();
    systems_.emplace_back(std::type_index(typeid(T)), std::move(sys));
    return *raw;
}

template <class T>
T* World::FindSystem() const {
    for (auto& [type, s] : systems_)
        if (type == std::type_index(typeid(T))) return static_cast<T*>(s.get());
    return nullptr;
}

}  // namespace platform
