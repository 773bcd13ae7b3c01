// The tween pool and its playback: records in stable chunks, handles checked by generation,
// sequences driving their children. Internal: game code uses Tween, Sequence and Tweens.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRecord.h"

namespace platform {

class Object;
class SceneObject;
class World;

class TweenCore {
public:
    explicit TweenCore(World& world);
    ~TweenCore();
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    World& world() const { return *world_; }

    // The core that made a handle, or nullptr once its world has ended.
    static TweenCore* Of(const Tween& t);
    // The live record behind a handle; a record whose target died is killed silently here.
    static TweenRecord* Live(const Tween& t, TweenCore** core = nullptr, uint32_t* slot = nullptr);

    uint32_t Create(TweenKind kind, float duration, SceneObject* subject);
    Tween Handle(uint32_t slot) const;
    Sequence SequenceHandle(uint32_t slot) const;
    TweenRecord& Hot(uint32_t slot) { return chunks_[slot >> kChunkBits]->hot[slot & kChunkMask]; }
    TweenExtra& Cold(uint32_t slot) { return chunks_[slot >> kChunkBits]->cold[slot & kChunkMask]; }

    void Advance(float deltaTime, float unscaledDeltaTime);

    // Controls, on top-level tweens (the ones a sequence drives ignore all but Kill).
    void SetCallback(uint32_t slot, TweenCallback which, std::function<void()> fn);
    void Kill(uint32_t slot, bool complete);
    void KillSilently(uint32_t slot);
    void Complete(uint32_t slot);
    void Restart(uint32_t slot);
    void From(uint32_t slot);

    enum class Place { Append, Join, Insert, Prepend };
    void Add(uint32_t sequence, const Tween& child, Place place, double at);
    void AddInterval(uint32_t sequence, double seconds, bool prepend);
    void AddCallback(uint32_t sequence, double at, std::function<void()> fn);

    int KillAll(const Object* target, bool complete);
    int KillAll(bool complete);
    bool IsTweening(const Object* target);
    size_t AliveCount() const { return alive_; }
    size_t Capacity() const { return count_; }

private:
    static constexpr uint32_t kChunkBits = 8, kChunkSize = 1u << kChunkBits, kChunkMask = kChunkSize - 1;
    struct Chunk {
        TweenRecord hot[kChunkSize];
        TweenExtra cold[kChunkSize];
    };

    bool Alive(uint32_t slot, uint32_t generation) {
        const TweenRecord& r = Hot(slot);
        return r.generation == generation && r.state == TweenState::Alive;
    }
    // With subject, also hands back the object being moved (nullptr when there is none).
    bool LinksAlive(const TweenRecord& r, SceneObject** subject = nullptr) const;
    bool LinkActive(const TweenRecord& r) const;
    SceneObject* Subject(const TweenRecord& r) const;

    void Step(uint32_t slot, double dt);
    void MoveTo(uint32_t slot, double position);
    bool Start(uint32_t slot, bool fire);
    void Capture(uint32_t slot);
    void Finish(uint32_t slot);
    void BeginLoop(uint32_t slot);
    void Render(uint32_t slot, int cycle, double local, bool fire, SceneObject* subject = nullptr);
    void Apply(uint32_t slot, float e, int increments, SceneObject* subject);
    void SequenceTo(uint32_t slot, double t, bool fire);
    void ChildTo(SequenceEntry& entry, double local, bool fire, bool forward);
    void Rewind(uint32_t sequence);
    void KillNow(uint32_t slot, bool fire);
    bool Fire(uint32_t slot, TweenCallback which);
    bool CanBuild(uint32_t sequence);
    void Collect();

    template <class T>
    static void KeepSpare(std::vector<T>& v, std::vector<std::vector<T>>& spares) {
        if (v.capacity() == 0) return;
        v.clear();
        spares.push_back(std::move(v));
        v = std::vector<T>();
    }
    template <class T>
    static std::vector<T> SpareVector(std::vector<std::vector<T>>& spares) {
        if (spares.empty()) return {};
        std::vector<T> v = std::move(spares.back());
        spares.pop_back();
        return v;
    }

    World* world_;
    uint32_t id_;
    std::vector<std::unique_ptr<Chunk>> chunks_;
    uint32_t count_ = 0;             // slots handed out so far
    std::vector<uint32_t> free_;     // slots ready for reuse
    std::vector<uint32_t> pending_;  // killed slots, freed once no call can be using them
    std::vector<uint32_t> active_;   // top-level tweens in the order made
    size_t alive_ = 0;
    bool needsCompact_ = false;
    int advancing_ = 0;
    // Emptied buffers of freed slots, for the next shake or sequence.
    std::vector<std::vector<Vector3>> sparePaths_;
    std::vector<std::vector<SequenceEntry>> spareChildren_;
};

}  // namespace platform
