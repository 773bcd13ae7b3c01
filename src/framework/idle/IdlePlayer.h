// The carrying character: its stack (a PlayerStorage), its figure (hidden until the stack is
// rebuilt) and a ray caster whose touched scenery fades out (a behaviour that publishes
// "SetRendererAlpha0" / "SetRendererAlpha1", such as a Fader) and back in.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace platform {
class Collider;
class RayCaster;
}  // namespace platform

namespace VorletGame::IdleSystem {

class PlayerStorage;

class IdlePlayer : public platform::Behaviour {
public:
    enum class Type : int32_t { User = 0, Worker = 1 };

    Type type = Type::User;
    platform::Ref<PlayerStorage> storage;
    platform::Ref<platform::SceneObject> character;
    platform::Ref<platform::RayCaster> rayCaster;

    void OnRayEnter(platform::Collider* collider);
    void OnRayExit(platform::Collider* collider);
    void OnOfflineStorageLoaded();

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;
    void OnLateFrame() override;
};

}  // namespace VorletGame::IdleSystem
