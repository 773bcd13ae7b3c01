// A service that the world runs at fixed points of each frame (input, physics, tweens, render,
// storage flush). Systems are made on demand by World::System<T>() and live as long as the world.
#pragma once

namespace platform {

class World;

class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void OnInputPhase(World&) {}                 // 1: poll or apply scripted input
    virtual void OnPhysicsStep(World&, float /*dt*/) {}  // 2: after the physics ticks of one step
    virtual void OnAfterRoutines(World&) {}              // 6: tweens advance
    virtual void OnRenderPhase(World&) {}                // 8: draw (not headless)
    virtual void OnEndOfFrame(World&) {}                 // 10: after deferred destruction
    virtual void OnSceneUnload(World&) {}                // before a single-mode load destroys objects
};

}  // namespace platform
