// Which virtual camera the runner shows: raising the follower camera's priority puts it on
// screen (the camera system blends to it); a cinematic walks a list of cameras with growing waits.
#pragma once

#include <vector>

#include "framework/managers/Singleton.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"
#include "platform/services/VirtualCamera.h"

namespace Game::Scripts::Play {

class CameraControl : public VorletGame::Utilities::Singleton<CameraControl> {
public:
    enum class Type { Follower = 0 };

    Type type = Type::Follower;
    platform::Ref<platform::VirtualCamera> followerCamera;

    // Switches to the first entry at once, then to entry i after a further i seconds (1 s, then
    // 2 s, ...), so three entries switch at 0, 1 and 3 s. Run it on this control.
    platform::Routine CinematicTransition(std::vector<Type> types);
    // The follower camera when the type is Follower, otherwise none.
    platform::VirtualCamera* GetActiveCamera() const;
    int priority() const { return _priority; }

protected:
    void OnFirstFrame() override;

private:
    void UpdateCamera(Type newType);
    // At the first frame: the offset saved for the follower camera by the developer panel (under
    // its object's name), or _startOffset (the scene's offset) when none is saved, becomes the
    // camera's follow offset.
    void ApplySavedOffset();

    int _priority = 10;
    platform::Vector3 _startOffset;
};

}  // namespace Game::Scripts::Play
