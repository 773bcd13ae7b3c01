/*
 * Drives a tree of scene objects one frame at a time. Frame fixes the order: input, physics steps,
 * first frames, frame ticks, delayed calls, routines, late ticks, rendering, destruction, then
 * scene changes. RefreshActive turns tree changes into Enliven and Deaden calls, which fill the
 * tick lists and the start queue that Frame works through. Handlers may create, destroy or switch
 * anything while a list is being walked, so the walks go by index or over refs, and entries that
 * end are left as holes to be squeezed out later. While a world runs handlers from Frame, it is
 * the one that Current returns.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/Log.h"

namespace platform {
namespace {
// Shared by all worlds. The constructor takes it over, and the destructor, Frame and the
// application events set it for their duration so that handlers reach the world that called them.
World* g_current = nullptr;
// Added to the clock before it is compared with a due time, so a wait of 1.5 s ends on the
// ninetieth such frame and not on the ninety-first.
constexpr double kTimeEpsilon = 1e-5;  // 1/60 added ninety times is 1.4999999999999996

// Scratch lists lent out and taken back, so that activation changes (pooled objects going on and
// off every few frames) allocate nothing once warm. Handlers may nest, so each use borrows its own.
template <class T>
class Scratch {
public:
    // Takes the buffer returned last, with its capacity. With an empty pool the list starts as a
    // plain new vector.
    Scratch() {
        auto& pool = Pool();
        if (!pool.empty()) {
            v_ = std::move(pool.back());
            pool.pop_back();
        }
    }
    // Cleared before it goes back, so the pool holds no elements, only capacity for the next
    // borrower.
    ~Scratch() {
        v_.clear();
        Pool().push_back(std::move(v_));
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::vector<T>& operator*() { return v_; }
    std::vector<T>* operator->() { return &v_; }

private:
    static std::vector<std::vector<T>>& Pool() {
        static auto* pool = new std::vector<std::vector<T>>;  // outlives any world torn down at exit
        return *pool;
    }
    std::vector<T> v_;
};

// Handlers run from this list may destroy a behaviour further along it. Its ref then reads null
// and is skipped, where a plain pointer would dangle.
void BehaviourRefs(const SceneObject* o, std::vector<Ref<Behaviour>>& out) {
    out.clear();
    for (auto& b : o->behaviours()) out.emplace_back(b.get());
}

// Copies an owning list into refs, so that PerformSceneLoad can walk the new roots while their
// handlers add, move or destroy some.
template <class T>
std::vector<Ref<T>> Refs(const PooledList<T>& v) {
    std::vector<Ref<T>> out;
    out.reserve(v.size());
    for (auto& p : v) out.emplace_back(p.get());
    return out;
}
}  // namespace

World* World::Current() { return g_current; }

// Slot 0 is the scene that survives loads, since PerformSceneLoad cuts the list back to one entry.
// Slot 1 is the active scene, which each load replaces.
World::World(WorldOptions options) : options_(options) {
    previousCurrent_ = g_current;
    g_current = this;
    scenes_.push_back(std::make_unique<Scene>("DontDestroyOnLoad"));
    scenes_.push_back(std::make_unique<Scene>("Main"));
    active_ = 1;
}

World::~World() {
    g_current = this;
    // Objects go first, with their handlers, while systems still exist.
    for (size_t i = scenes_.size(); i-- > 0;) {
        while (!scenes_[i]->roots_.empty()) DestroyNowImpl(scenes_[i]->roots_.back().get());
    }
    // Destroying the behaviours has already stopped their routines. This frees the coroutine
    // frames that still remain, before the systems they might use go.
    for (auto& e : routines_)
        if (e.handle) e.handle.destroy();
    routines_.clear();
    systems_.clear();
    g_current = previousCurrent_ == this ? nullptr : previousCurrent_;
}

// ---- objects -------------------------------------------------------------------------------

SceneObject* World::MakeObject(std::string name) { return new SceneObject(*this, std::move(name)); }

// Attached before the refresh, because RefreshActive reads the parent's state to decide whether
// the object is live. Without a parent it becomes a root of the active scene.
SceneObject* World::CreateObject(std::string name, Transform* parent) {
    std::unique_ptr<SceneObject> obj(MakeObject(std::move(name)));
    SceneObject* raw = obj.get();
    AttachToParent(std::move(obj), parent ? &parent->sceneObject() : nullptr, nullptr);
    RefreshActive(raw);
    return raw;
}

SceneObject* World::Instantiate(const Template& t, Transform* parent) {
    if (!t) {
        Log::Error("Instantiate: the template \"" + t.name + "\" has no builder");
        return nullptr;
    }
    std::unique_ptr<SceneObject> obj(MakeObject(t.name));
    SceneObject* raw = obj.get();
    // Build detached with handlers held back, so that the builder's fields are in place first.
    ++buildDepth_;
    AttachToParent(std::move(obj), parent ? &parent->sceneObject() : nullptr, nullptr);
    t.build(*raw);
    // A counter and not a flag, as a builder may instantiate further templates. Their own refresh
    // returns early at depth 1 or more, and children placed under this object come alive in the
    // refresh below, once the depth is back at 0.
    --buildDepth_;
    RefreshActive(raw);
    return raw;
}

// Placed after the builder and before the refresh, so the given world placement overrides what the
// builder set on the root and is already there when OnCreate runs. An empty template goes to the
// other overload, which logs the error and returns null.
SceneObject* World::Instantiate(const Template& t, Vector3 position, Quaternion rotation, Transform* parent) {
    if (!t) return Instantiate(t, parent);
    std::unique_ptr<SceneObject> obj(MakeObject(t.name));
    SceneObject* raw = obj.get();
    ++buildDepth_;
    AttachToParent(std::move(obj), parent ? &parent->sceneObject() : nullptr, nullptr);
    t.build(*raw);
    raw->transform().SetPositionAndRotation(position, rotation);
    --buildDepth_;
    RefreshActive(raw);
    return raw;
}

// Takes ownership of the object. A parent decides the scene; without one the given scene is used,
// or the active scene if that is null too.
void World::AttachToParent(std::unique_ptr<SceneObject> obj, SceneObject* parent, Scene* scene) {
    SceneObject* raw = obj.get();
    raw->parent_ = parent;
    Scene* target = parent ? parent->scene_ : (scene ? scene : &activeScene());
    // Each object stores its own scene pointer and cached world placement, so the whole subtree
    // has to be visited and not just its top.
    auto setScene = [&](auto& self, SceneObject* o) -> void {
        o->scene_ = target;
        o->transform_.worldValid_ = false;  // placed under a new parent from here on
        for (auto& c : o->children_) self(self, c.get());
    };
    setScene(setScene, raw);
    if (parent)
        parent->children_.push_back(std::move(obj));
    else
        target->roots_.push_back(std::move(obj));
}

// Hands ownership to the caller and keeps the order of the remaining siblings. The object's scene
// pointer still names the old scene until AttachToParent sets it.
std::unique_ptr<SceneObject> World::DetachFromParent(SceneObject* obj) {
    auto& list = obj->parent_ ? obj->parent_->children_ : obj->scene_->roots_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == obj) {
            std::unique_ptr<SceneObject> out = std::move(*it);
            list.erase(it);
            obj->parent_ = nullptr;
            return out;
        }
    }
    assert(false && "object not found under its parent");
    return nullptr;
}

// Recomputes active-in-hierarchy below root and runs the handlers of what changed.
void World::RefreshActive(SceneObject* root) {
    bool parentActive = root->parent_ ? root->parent_->activeInHierarchy_ : true;
    // Inside a build nothing is live yet; the refresh after the build sees every change.
    if (buildDepth_ > 0) return;
    // The flags of the whole subtree are settled before any handler runs, so a handler that looks
    // at a relative sees its new state and not a half-updated tree.
    Scratch<Ref<SceneObject>> turnedOffList, turnedOnList;
    std::vector<Ref<SceneObject>>& turnedOff = *turnedOffList;
    std::vector<Ref<SceneObject>>& turnedOn = *turnedOnList;
    auto update = [&](auto& self, SceneObject* o, bool parentOn) -> void {
        // An object being destroyed counts as off whatever its own flag says, which keeps a
        // handler from bringing it back.
        bool now = parentOn && o->activeSelf_ && !o->destroying_;
        if (now != o->activeInHierarchy_) (now ? turnedOn : turnedOff).push_back(o);
        o->activeInHierarchy_ = now;
        for (auto& c : o->children_) self(self, c.get(), now);
    };
    update(update, root, parentActive);
    for (auto& r : turnedOff) {
        SceneObject* o = r.Get();
        // An earlier handler may have freed the object or switched it on again. The nested refresh
        // has then dealt with it, so this stale entry is dropped.
        if (!o || o->activeInHierarchy_) continue;
        Scratch<Ref<Behaviour>> bs;
        BehaviourRefs(o, *bs);
        for (auto& br : *bs)
            if (Behaviour* b = br.Get()) Deaden(b);
    }
    for (auto& r : turnedOn) {
        SceneObject* o = r.Get();
        if (!o || !o->activeInHierarchy_) continue;
        Scratch<Ref<Behaviour>> bs;
        BehaviourRefs(o, *bs);
        for (auto& br : *bs) {
            Behaviour* b = br.Get();
            if (!b) continue;
            SceneObject* owner = &b->sceneObject();
            // A handler of an earlier behaviour has switched the object off, so the remaining ones
            // must not be created or activated now. The next refresh that turns it on picks them
            // up.
            if (!owner->activeInHierarchy_) break;
            Enliven(b);
        }
    }
}

// OnCreate runs once, even for a disabled behaviour, as soon as its object is active. Activation
// follows only when it is enabled too, and OnFirstFrame waits in the start queue for
// RunFirstFrames.
void World::Enliven(Behaviour* b) {
    if (b->destroyed_ || buildDepth_ > 0) return;
    Ref<Behaviour> ref(b);
    if (!b->created_) {
        b->created_ = true;
        b->OnCreate();
        // OnCreate may have destroyed this behaviour or switched its object off. The ref has to be
        // tested first, as b may no longer exist.
        if (!ref || !b->owner_->activeInHierarchy_) return;
    }
    if (b->enabled_ && !b->active_) {
        b->active_ = true;
        SetTickRegistration(b, true);
        // A behaviour switched off and on again before its first frame is still in the queue, and
        // startQueued_ keeps it from being entered twice.
        if (!b->started_ && !b->startQueued_) {
            b->startQueued_ = true;
            startQueue_.emplace_back(b);
        }
        b->OnActivate();
    }
}

// active_ is cleared before anything else, so a nested call made by the handler returns at once
// and OnDeactivate runs once per activation. With stopRoutines false the routines keep running.
void World::Deaden(Behaviour* b, bool stopRoutines) {
    if (!b->active_) return;
    b->active_ = false;
    SetTickRegistration(b, false);
    if (stopRoutines) StopRoutinesOf(b);
    b->OnDeactivate();
}

// Bit k of the mask selects list k: 0 is OnFrame, 1 OnPhysicsTick, 2 OnLateFrame. A mask of 5
// therefore joins the frame and late lists. tickSlot_ holds the position in each list, or a
// negative value when not listed.
void World::SetTickRegistration(Behaviour* b, bool on) {
    if (on && !b->started_) return;  // listed when its first frame has run
    for (int k = 0; k < 3; ++k) {
        if (!(b->tickMask_ & (1u << k))) continue;
        if (on && b->tickSlot_[k] < 0) {
            b->tickSlot_[k] = static_cast<int>(ticks_[k].size());
            ticks_[k].push_back({b});
        } else if (!on && b->tickSlot_[k] >= 0) {
            // Nulled and not erased: RunTicks may be walking this list, and erasing would shift
            // the entries that other behaviours' slots point to.
            ticks_[k][static_cast<size_t>(b->tickSlot_[k])].b = nullptr;
            b->tickSlot_[k] = -1;
            ++tickHoles_[k];
        }
    }
}

// Only queued: the object stays alive and usable until FlushDestroyQueue near the end of the
// frame. A second request for the same object does nothing.
void World::Destroy(SceneObject* obj) {
    if (!obj || obj->queuedForDestroy_) return;
    obj->queuedForDestroy_ = true;
    destroyQueue_.emplace_back(obj);
}

// The same behaviour may be queued twice. The second entry is harmless, as its ref reads null once
// the first has been carried out.
void World::Destroy(Behaviour* b) {
    if (!b) return;
    destroyBehaviourQueue_.emplace_back(b);
}

void World::DestroyNow(SceneObject* obj) {
    if (!obj) return;
    DestroyNowImpl(obj);
}

// Deactivates, finishes, then erases from the owner's list, which frees the behaviour. Either
// handler may destroy the object along with b, so the ref is tested after each step before b is
// touched again.
void World::DestroyNow(Behaviour* b) {
    if (!b || b->destroyed_) return;
    Ref<Behaviour> ref(b);
    Deaden(b);
    if (!ref) return;
    FinishBehaviour(b);
    if (!ref) return;
    auto& list = b->owner_->behaviours_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == b) {
            list.erase(it);
            break;
        }
}

// destroyed_ is set first, so that this runs once even if a handler asks again. OnDestroyed is
// held back from a behaviour whose OnCreate never ran.
void World::FinishBehaviour(Behaviour* b) {
    if (b->destroyed_) return;
    b->destroyed_ = true;
    StopRoutinesOf(b);
    // RunInvokes uses an entry's owner without checking it, so no live entry may outlast the
    // behaviour. With all set, the method name is ignored.
    CancelInvokes(b, {}, true);
    if (b->created_) b->OnDestroyed();
}

// Runs in passes over the subtree: mark, deactivate, finish, free. Nothing in it is freed by this
// call until every handler has run, so handlers can still reach their relatives. A nested call for
// a marked object returns at once.
void World::DestroyNowImpl(SceneObject* obj) {
    if (obj->destroying_) return;
    Ref<SceneObject> ref(obj);
    // Mark the subtree first so that handlers cannot reactivate or re-destroy it.
    Scratch<Ref<SceneObject>> scratch;
    std::vector<Ref<SceneObject>>& preorder = *scratch;
    auto mark = [&](auto& self, SceneObject* o) -> void {
        o->destroying_ = true;
        preorder.emplace_back(o);
        for (auto& c : o->children_) self(self, c.get());
    };
    mark(mark, obj);
    // Deactivation handlers, parent first.
    for (auto& r : preorder) {
        SceneObject* o = r.Get();
        if (!o) continue;
        o->activeInHierarchy_ = false;
        Scratch<Ref<Behaviour>> bs;
        BehaviourRefs(o, *bs);
        for (auto& br : *bs)
            if (Behaviour* b = br.Get()) Deaden(b);
    }
    // Destruction handlers, children first.
    for (size_t i = preorder.size(); i-- > 0;) {
        SceneObject* o = preorder[i].Get();
        if (!o) continue;
        Scratch<Ref<Behaviour>> bs;
        BehaviourRefs(o, *bs);
        for (auto& br : *bs)
            if (Behaviour* b = br.Get()) FinishBehaviour(b);
    }
    // A handler may have caused the object to be freed already, and then there is nothing left to
    // detach.
    if (!ref) return;
    // Children are owned by their parent, so releasing the top frees the whole subtree.
    std::unique_ptr<SceneObject> owned = DetachFromParent(obj);
    owned.reset();
}

void World::FlushDestroyQueue() {
    // Handlers may queue more; keep going until both queues are empty.
    while (!destroyQueue_.empty() || !destroyBehaviourQueue_.empty()) {
        // Swapped with scratch lists, so that both keep their buffers for the next frame.
        Scratch<Ref<Behaviour>> bq;
        // In each round behaviours go before objects. Requests made by the handlers land in the
        // emptied queues and are taken up by the next round.
        bq->swap(destroyBehaviourQueue_);
        for (auto& r : *bq)
            if (Behaviour* b = r.Get()) DestroyNow(b);
        Scratch<Ref<SceneObject>> q;
        q->swap(destroyQueue_);
        for (auto& r : *q)
            if (SceneObject* o = r.Get()) DestroyNowImpl(o);
    }
}

// Moves the whole tree that holds the object, not the object alone, because a child always shares
// its parent's scene. No handlers run, as the active state does not change.
void World::DontDestroyOnLoad(SceneObject* obj) {
    if (!obj) return;
    SceneObject* root = obj;
    while (root->parent_) root = root->parent_;
    if (root->scene_ == &DontDestroyScene()) return;
    std::unique_ptr<SceneObject> owned = DetachFromParent(root);
    AttachToParent(std::move(owned), nullptr, &DontDestroyScene());
}

bool World::IsDontDestroyOnLoad(const SceneObject* obj) const {
    return obj && obj->scene_ == scenes_[0].get();
}

// ---- look-ups ------------------------------------------------------------------------------

void World::ForEachObject(const std::function<void(SceneObject&)>& fn, bool includeInactive) const {
    // Visits parents before children. When inactive objects are left out, one inactive object ends
    // the descent, since nothing below it can be active. The child lists are walked directly, so
    // the callback must not add or remove objects.
    auto visit = [&](auto& self, SceneObject& o) -> void {
        if (!includeInactive && !o.activeInHierarchy_) return;
        fn(o);
        for (auto& c : o.children_) self(self, *c);
    };
    for (auto& s : scenes_)
        for (auto& r : s->roots_) visit(visit, *r);
}

namespace {
// Snapshot first: a handler may create or destroy objects.
std::vector<Ref<Behaviour>> CreatedBehaviours(const World& w) {
    std::vector<Ref<Behaviour>> out;
    w.ForEachObject([&](SceneObject& o) {
        for (auto& b : o.behaviours())
            if (b->created()) out.emplace_back(b.get());
    });
    return out;
}
}  // namespace

// Runs once per world. Each behaviour is checked again just before its call, because an earlier
// handler may have destroyed it; the action is raised after all behaviours.
void World::ApplicationQuit() {
    if (quitting_) return;
    quitting_ = true;
    World* previous = g_current;
    g_current = this;
    for (auto& r : CreatedBehaviours(*this))
        if (Behaviour* b = r.Get(); b && b->created() && !b->destroyed_) b->OnApplicationQuit();
    OnApplicationQuitAction.Raise();
    g_current = previous;
}

// Unlike quitting, this has no guard: each call is passed on, for pausing and for resuming alike.
void World::ApplicationPause(bool paused) {
    World* previous = g_current;
    g_current = this;
    for (auto& r : CreatedBehaviours(*this))
        if (Behaviour* b = r.Get(); b && b->created() && !b->destroyed_) b->OnApplicationPause(paused);
    OnApplicationPauseAction.Raise(paused);
    g_current = previous;
}

// Returns the first match among active objects, parents before children and the surviving scene
// before the others, or null. The walk cannot be cut short, so later matches are ignored by
// testing found.
SceneObject* World::Find(std::string_view name) const {
    SceneObject* found = nullptr;
    ForEachObject(
        [&](SceneObject& o) {
            if (!found && o.name() == name) found = &o;
        },
        false);
    return found;
}

SceneObject* World::FindWithTag(std::string_view tag) const {
    SceneObject* found = nullptr;
    ForEachObject(
        [&](SceneObject& o) {
            if (!found && o.tag() == tag) found = &o;
        },
        false);
    return found;
}

// Holds plain pointers in visiting order, so the result should not be kept past a point where
// objects may be destroyed.
std::vector<SceneObject*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    ForEachObject(
        [&](SceneObject& o) {
            if (o.tag() == tag) out.push_back(&o);
        },
        false);
    return out;
}

// ---- scenes --------------------------------------------------------------------------------

void World::RegisterScene(std::string name, std::function<void(World&)> build) {
    // Registering a known name again replaces its builder but keeps its build index: A, B, then A
    // again leaves A at 0 and B at 1. This must come before the next statement moves the name
    // away.
    if (sceneBuilders_.find(name) == sceneBuilders_.end()) sceneOrder_.push_back(name);
    sceneBuilders_[std::move(name)] = std::move(build);
}

std::string World::SceneNameByIndex(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(sceneOrder_.size())) return {};
    return sceneOrder_[static_cast<size_t>(buildIndex)];
}

std::shared_ptr<SceneLoad> World::LoadSceneAsync(int buildIndex) {
    std::string name = SceneNameByIndex(buildIndex);
    if (name.empty()) {
        Log::Error("LoadSceneAsync: no scene with build index " + std::to_string(buildIndex));
        // The caller gets a finished load and not null, so code that polls isDone ends. Nothing is
        // queued, and completed is not called.
        auto load = std::make_shared<SceneLoad>();
        load->isDone = true;
        return load;
    }
    return LoadSceneAsync(name);
}

bool World::HasScene(std::string_view name) const {
    return sceneBuilders_.find(name) != sceneBuilders_.end();
}

// Only noted here and carried out at the end of Frame, so the caller's scene stays intact until
// then. A later call before that point replaces the earlier one.
void World::LoadScene(std::string_view name) {
    if (!HasScene(name)) {
        Log::Error("LoadScene: no scene named \"" + std::string(name) + "\"");
        return;
    }
    pendingLoad_ = std::string(name);
}

std::shared_ptr<SceneLoad> World::LoadSceneAsync(std::string_view name) {
    auto load = std::make_shared<SceneLoad>();
    load->scene = std::string(name);
    if (!HasScene(name)) {
        Log::Error("LoadSceneAsync: no scene named \"" + std::string(name) + "\"");
        load->isDone = true;
        return load;
    }
    // The two lists run in parallel: the same index gives a load and the number of frames it has
    // waited.
    asyncLoads_.push_back(load);
    asyncLoadFrames_.push_back(0);
    return load;
}

void World::AdvanceSceneLoads() {
    for (size_t i = 0; i < asyncLoads_.size();) {
        auto& load = asyncLoads_[i];
        int& frames = asyncLoadFrames_[i];
        ++frames;
        // Progress climbs to 0.9 and waits there until activation is allowed: with sceneLoadFrames
        // at 3 it reads 0.3, 0.6, 0.9. The inner max avoids a division by zero.
        float p = 0.9f * std::min(1.f, static_cast<float>(frames) /
                                           static_cast<float>(std::max(1, sceneLoadFrames)));
        // Keeps progress from falling if sceneLoadFrames is raised midway: at frame 4 of a new
        // total of 10 the formula gives 0.36, but a reported 0.9 stays.
        load->progress = std::max(load->progress, p);
        if (frames >= sceneLoadFrames && load->allowSceneActivation) {
            // A copy, because load refers into the list and the erase below ends it. The entry
            // leaves before the scene is built, so that builders and handlers can request further
            // loads.
            auto done = load;
            asyncLoads_.erase(asyncLoads_.begin() + static_cast<long>(i));
            asyncLoadFrames_.erase(asyncLoadFrames_.begin() + static_cast<long>(i));
            PerformSceneLoad(done->scene);
            done->progress = 1.f;
            done->isDone = true;
            if (done->completed) {
                auto fn = std::move(done->completed);
                fn(*done);
            }
            // The next entry has moved into position i, so the index stays.
            continue;
        }
        ++i;
    }
}

// Systems are told first, while the old objects still exist. Then every scene but the surviving
// one is emptied and dropped, and the new one is built with its handlers held back.
void World::PerformSceneLoad(const std::string& name) {
    auto it = sceneBuilders_.find(name);
    if (it == sceneBuilders_.end()) return;
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->OnSceneUnload(*this);
    for (size_t i = scenes_.size(); i-- > 1;) {
        Scene& s = *scenes_[i];
        while (!s.roots_.empty()) DestroyNowImpl(s.roots_.front().get());
    }
    scenes_.resize(1);
    scenes_.push_back(std::make_unique<Scene>(name));
    scenes_.back()->buildIndex_ =
        static_cast<int>(std::find(sceneOrder_.begin(), sceneOrder_.end(), name) - sceneOrder_.begin());
    active_ = 1;
    auto build = it->second;  // the builder may register scenes
    Scene* scene = scenes_[1].get();
    ++buildDepth_;
    build(*this);
    --buildDepth_;
    std::vector<Ref<SceneObject>> roots = Refs(scene->roots_);
    for (auto& r : roots)
        if (SceneObject* o = r.Get()) RefreshActive(o);
    // By now OnCreate and OnActivate have run for the objects that came up active, but their
    // OnFirstFrame waits for the next frame.
    OnSceneLoaded.Raise(scene);
}

// ---- time and stepping ---------------------------------------------------------------------

void World::SetTimeScale(float scale) {
    // Written as a negation so that NaN is caught too; a plain test for below 0 would let it
    // through.
    if (!(scale >= 0.f)) {
        Log::Warning("Time scale must be 0 or more; using 0");
        scale = 0.f;
    }
    time_.timeScale = scale;
}

void World::Step(int frames) {
    for (int i = 0; i < frames; ++i) Frame(options_.fixedFrameTime);
}

void World::StepSeconds(double seconds) {
    // Rounds up to whole frames, less a small margin for division error: a quotient of 90.0000002
    // gives 90 frames, while 90.5 gives 91. Negative spans give none.
    int frames = static_cast<int>(std::ceil(seconds / options_.fixedFrameTime - 1e-6));
    Step(std::max(0, frames));
}

void World::RunTicks(int kind, void (Behaviour::*fn)()) {
    auto& list = ticks_[kind];
    if (tickHoles_[kind] > 0) {
        // Keep the order stable while dropping holes.
        size_t w = 0;
        for (size_t r = 0; r < list.size(); ++r) {
            if (!list[r].b) continue;
            // Each behaviour moved forward must learn its new place: in [A, null, C], C goes from
            // slot 2 to slot 1. A stale slot would make SetTickRegistration null another
            // behaviour's entry.
            list[r].b->tickSlot_[kind] = static_cast<int>(w);
            list[w++] = list[r];
        }
        list.resize(w);
        tickHoles_[kind] = 0;
    }
    // No snapshot: a behaviour leaving the list during the pass leaves a hole (null), one joining it
    // is appended past `n` and first ticks next frame. Indexed, as an append may reallocate.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i)
        if (Behaviour* b = list[i].b) (b->*fn)();
}

void World::RunFirstFrames() {
    // Swapped, so that behaviours activated by these handlers gather in the emptied queue and get
    // their first frame in the next frame.
    startSnapshot_.swap(startQueue_);
    startQueue_.clear();
    for (auto& r : startSnapshot_) {
        Behaviour* b = r.Get();
        if (!b) continue;
        b->startQueued_ = false;
        if (b->started_ || !b->active_) continue;  // re-queued when it becomes active again
        b->started_ = true;
        // Needs started_ set above, or the registration would be refused. As Frame runs the frame
        // ticks right after this, OnFrame follows OnFirstFrame in the same frame.
        SetTickRegistration(b, true);
        b->OnFirstFrame();
    }
    startSnapshot_.clear();
}

void World::Frame(float dt) {
    World* prev = g_current;
    g_current = this;
    inFrame_ = true;
    TimeState& t = time_;
    t.unscaledDeltaTime = dt;
    t.deltaTime = dt * t.timeScale;
    t.time += t.deltaTime;
    t.unscaledTime += dt;
    ++t.frameCount;

    // Indexed everywhere: a handler run by a system (a UI click) may request a new system.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->OnInputPhase(*this);

    // Physics advances in fixed steps out of saved-up scaled time. With frames of 0.016 and a
    // fixedDeltaTime of 0.02, the first frame takes no step; the second reaches 0.032, takes one
    // and keeps 0.012.
    physicsAccumulator_ += t.deltaTime;
    int steps = 0;
    while (physicsAccumulator_ + kTimeEpsilon >= t.fixedDeltaTime && steps < 8) {
        t.inFixedStep = true;
        RunTicks(1, &Behaviour::OnPhysicsTick);
        for (size_t i = 0; i < systems_.size(); ++i)
            systems_[i].second->OnPhysicsStep(*this, t.fixedDeltaTime);
        t.inFixedStep = false;
        physicsAccumulator_ -= t.fixedDeltaTime;
        ++steps;
    }
    // After a long stall the backlog is dropped and not worked off over later frames. For 1 s at
    // steps of 0.02, eight steps use 0.16 and the remaining 0.84 is cut to 0.02.
    if (steps == 8)
        physicsAccumulator_ = std::min(physicsAccumulator_, static_cast<double>(t.fixedDeltaTime));

    RunFirstFrames();
    RunTicks(0, &Behaviour::OnFrame);
    RunInvokes();
    RunRoutines();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->OnAfterRoutines(*this);
    RunTicks(2, &Behaviour::OnLateFrame);
    if (!options_.headless)
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->OnRenderPhase(*this);
    // After rendering, so an object queued for destruction during the frame is still drawn in it.
    // Before scene loads, so the queue is empty when the old scene is torn down.
    FlushDestroyQueue();
    AdvanceSceneLoads();
    if (!pendingLoad_.empty()) {
        std::string name;
        // Emptied before the load, so that a LoadScene call from a builder or handler is kept for
        // the next frame.
        name.swap(pendingLoad_);
        PerformSceneLoad(name);
    }
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->OnEndOfFrame(*this);
    inFrame_ = false;
    // If no world was current before, this one stays current after its frame.
    g_current = prev ? prev : this;
}

// ---- routines ------------------------------------------------------------------------------

RoutineHandle World::StartRoutine(Behaviour* owner, Routine r) {
    // The routine runs up to its first wait before this returns. Release passes the coroutine
    // frame to the entry, and StopEntry destroys it later. An invalid routine or an inactive owner
    // gives an empty handle.
    if (!r.Valid()) return {};
    if (!owner->owner_->activeInHierarchy() || owner->destroyed_) {
        Log::Warning("Routine couldn't be started because \"" + owner->name() + "\" is inactive");
        return {};
    }
    RoutineEntry e;
    e.id = nextRoutineId_++;
    e.owner = owner;
    e.handle = r.Release();
    routines_.push_back(e);
    uint64_t id = e.id;
    ResumeEntry(routines_.size() - 1);
    return RoutineHandle{id};
}

void World::ResumeEntry(size_t index) {
    // Saved and restored because a running routine may start another, which resumes inside it.
    // StopEntry relies on the id to tell whether an entry is the one executing.
    uint64_t prevRunning = runningRoutine_;
    runningRoutine_ = routines_[index].id;
    routines_[index].childDone = false;
    // Copied out, as the routine may start others while it runs and make the list reallocate.
    Routine::Handle h = routines_[index].handle;
    h.resume();
    runningRoutine_ = prevRunning;
    RoutineEntry& e = routines_[index];  // the vector may have grown
    RoutinePromise& p = h.promise();
    if (e.killPending || p.done) {
        StopEntry(index);
        return;
    }
    if (p.wait == WaitKind::Routine && p.pendingChild.Valid()) {
        // The entry's owner and id are read before the push, which may move e. p lives in the
        // coroutine frame and stays valid. The child runs up to its first wait at once.
        RoutineEntry child;
        child.id = nextRoutineId_++;
        child.owner = e.owner;
        child.parent = e.id;
        child.handle = p.pendingChild.Release();
        p.childId = child.id;
        routines_.push_back(child);
        ResumeEntry(routines_.size() - 1);
    }
}

void World::StopEntry(size_t index) {
    RoutineEntry& e = routines_[index];
    if (!e.handle) return;
    // A coroutine cannot be destroyed while it is executing. ResumeEntry sees the mark once the
    // routine suspends and calls this again.
    if (e.id == runningRoutine_) {
        e.killPending = true;  // destroyed once it suspends
        return;
    }
    Routine::Handle h = e.handle;
    uint64_t id = e.id, parent = e.parent;
    // Cleared before the destroy, so that destructors of the routine's locals which stop it again
    // find an ended entry. The entry stays as a hole, keeping other indices valid.
    e.handle = {};
    ++routineHoles_;
    h.destroy();
    for (size_t i = 0; i < routines_.size(); ++i) {
        if (routines_[i].handle && routines_[i].parent == id) StopEntry(i);  // children end with it
        // A parent waiting on this routine becomes due, whether the child finished or was stopped.
        if (routines_[i].handle && routines_[i].id == parent) routines_[i].childDone = true;
    }
}

// Both id and owner must match, so a behaviour cannot stop another's routine through this call.
// Ended entries are ignored by StopEntry.
void World::StopRoutine(Behaviour* owner, RoutineHandle h) {
    for (size_t i = 0; i < routines_.size(); ++i)
        if (routines_[i].id == h.id && routines_[i].owner == owner) StopEntry(i);
}

void World::StopRoutinesOf(Behaviour* owner) {
    for (size_t i = 0; i < routines_.size(); ++i)
        if (routines_[i].handle && routines_[i].owner == owner) StopEntry(i);
}

// GameSeconds follows scaled time and stands still at a time scale of 0, while RealSeconds goes
// on. An Until wait without a condition never comes due.
bool World::RoutineDue(const RoutineEntry& e) const {
    const RoutinePromise& p = e.handle.promise();
    switch (p.wait) {
        case WaitKind::None:
            return true;
        case WaitKind::GameSeconds:
            return time_.time + kTimeEpsilon >= p.wakeAt;
        case WaitKind::RealSeconds:
            return time_.unscaledTime + kTimeEpsilon >= p.wakeAt;
        case WaitKind::NextFrame:
            return time_.frameCount >= p.wakeFrame;
        case WaitKind::Until:
            return p.until && p.until();
        case WaitKind::Routine:
            return e.childDone;
    }
    return true;
}

void World::RunRoutines() {
    // Routines started during the pass lie past n. They have already run up to their first wait
    // and are first checked in the next pass.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        if (!routines_[i].handle || routines_[i].killPending) continue;
        if (!RoutineDue(routines_[i])) continue;
        ResumeEntry(i);
    }
    // Squeezed out after the pass and not in StopEntry, because the loop above and nested
    // ResumeEntry calls hold positions in the list.
    if (routineHoles_ > 0) {
        std::erase_if(routines_, [](const RoutineEntry& e) { return !e.handle; });
        routineHoles_ = 0;
    }
}

size_t World::RoutineCount() const {
    size_t n = 0;
    for (auto& e : routines_)
        if (e.handle) ++n;
    return n;
}

// ---- delayed invocation --------------------------------------------------------------------

void World::ScheduleInvoke(Behaviour* owner, std::string_view method, float delay, float rate,
                           bool repeating) {
    // Checked when scheduling, so a wrong name is reported to the caller at once and not when the
    // call falls due.
    if (!owner->HasMethod(method)) {
        Log::Error("Trying to Invoke method: " + owner->name() + "." + std::string(method) +
                   " couldn't be called.");
        return;
    }
    if (repeating && !(rate > 0.f)) {
        Log::Warning("InvokeRepeating: rate must be above 0; using one frame");
        // Shorter than an ordinary frame, and RunInvokes calls an entry at most once per pass, so
        // this comes to one call per frame.
        rate = 1e-4f;
    }
    InvokeEntry e;
    e.owner = owner;
    e.method = std::string(method);
    // Measured on scaled time, so delayed calls pause at a time scale of 0. A negative delay
    // counts as 0.
    e.at = time_.time + std::max(0.f, delay);
    e.rate = rate;
    e.repeating = repeating;
    invokes_.push_back(std::move(e));
}

// Marks entries and leaves them in place, since the method that cancels may itself have been
// called by RunInvokes walking this list.
void World::CancelInvokes(Behaviour* owner, std::string_view method, bool all) {
    for (auto& e : invokes_)
        if (!e.cancelled && e.owner == owner && (all || e.method == method)) {
            e.cancelled = true;
            ++invokeHoles_;
        }
}

bool World::HasInvoke(const Behaviour* owner, std::string_view method, bool any) const {
    for (auto& e : invokes_)
        if (!e.cancelled && e.owner == owner && (any || e.method == method)) return true;
    return false;
}

void World::RunInvokes() {
    const size_t n = invokes_.size();
    for (size_t i = 0; i < n; ++i) {
        if (invokes_[i].cancelled || time_.time + kTimeEpsilon < invokes_[i].at) continue;
        Behaviour* owner = invokes_[i].owner;
        if (invokes_[i].repeating) {
            // Counted from the due time and not from now, so late frames do not add up: at a rate
            // of 0.5, a call due at 1.0 but made at 1.01 is next due at 1.5. Missed calls are
            // caught up one per pass.
            invokes_[i].at += invokes_[i].rate;
        } else {
            // Marked before the call, so that the method no longer finds itself pending and may
            // schedule itself anew.
            invokes_[i].cancelled = true;
            ++invokeHoles_;
        }
        // By index: the method may schedule more invocations and grow the list.
        std::string_view name = invokes_[i].method;
        // The name points into the entry, which may move or go once the method runs. The loop
        // therefore breaks right after the call and does not read it again.
        for (auto& m : owner->methods_)
            if (m.name == name) {
                auto fn = m.fn;  // shared: stays alive if the method destroys its behaviour
                (*fn)();
                break;
            }
    }
    if (invokeHoles_ > 0) {
        std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
        invokeHoles_ = 0;
    }
}

size_t World::InvokeCount() const {
    size_t n = 0;
    for (auto& e : invokes_)
        if (!e.cancelled) ++n;
    return n;
}

}  // namespace platform
