/*
 * Collects the renderers under the container on the first frame, and fades that list whenever the
 * camera's trigger enters or leaves or a caller asks for it. All fades go through SetAlpha, which
 * works on the stored list, so renderers added later are not faded until GetAllRenderers runs
 * again.
 */
#include "runner/Fader.h"

#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/TextMesh3D.h"
#include "platform/tween/Tweens.h"

namespace Game::Scripts::Play {

void Fader::GetAllRenderers() {
    platform::SceneObject* root = container ? container.Get() : &sceneObject();
    // Emptied first so that a repeated call does not list a renderer twice.
    _renderers.clear();
    for (platform::MeshRenderer* r : root->GetComponentsInChildren<platform::MeshRenderer>(true)) {
        const platform::SceneObject& o = r->sceneObject();
        if (o.GetComponentInChildren<platform::ParticleBurst>(true) ||
            o.GetComponentInChildren<platform::TextMesh3D>(true))
            continue;
        _renderers.emplace_back(r);
    }
}

void Fader::OnTriggerEnter(platform::Collider& other) {
    if (other.sceneObject().CompareTag("FollowerCam")) SetAlpha(0.1f, 0.7f);
}

void Fader::OnTriggerExit(platform::Collider& other) {
    if (other.sceneObject().CompareTag("FollowerCam")) SetAlpha(1, 0.7f);
}

void Fader::SetRendererAlpha1() { SetAlpha(1, 1); }
void Fader::SetRendererAlpha0() { SetAlpha(0.2f, 1); }

void Fader::SetAlpha(float alpha, float duration) {
    for (const auto& ref : _renderers) {
        platform::MeshRenderer* r = ref.Get();
        if (!r) continue;
        // A fade that is still running would fight the new one: the new one takes over.
        platform::Tweens::Kill(r);
        // The tween outlives this call, so its callbacks hold a Ref and test it: a renderer
        // destroyed in mid-fade is then neither read nor written.
        platform::Ref<platform::MeshRenderer> target(r);
        platform::Tweens::Fade([target] { return target ? target->GetColor() : platform::Color{}; },
                               [target](platform::Color c) {
                                   if (target) target->SetColor(c);
                               },
                               alpha, duration)
            .SetTarget(r);
    }
}

}  // namespace Game::Scripts::Play
