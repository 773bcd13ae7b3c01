// Fades scenery between the camera and the player: when the follower camera's trigger
// ("FollowerCam") enters, its renderers fade to 0.1 alpha in 0.7 s, and back to opaque when it
// leaves. Renderers on particle or 3D-text objects (or above them) are left alone.
#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/render/MeshRenderer.h"

namespace Game::Scripts::Play {

class Fader : public platform::Behaviour {
public:
    platform::Ref<platform::SceneObject> container;  // none: this object

    void GetAllRenderers();
    void SetRendererAlpha1();  // back to opaque in 1 s
    void SetRendererAlpha0();  // to 0.2 alpha in 1 s

    const std::vector<platform::Ref<platform::MeshRenderer>>& renderers() const { return _renderers; }

protected:
    void OnFirstFrame() override { GetAllRenderers(); }
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

private:
    void SetAlpha(float alpha, float duration);

    std::vector<platform::Ref<platform::MeshRenderer>> _renderers;
};

}  // namespace Game::Scripts::Play
