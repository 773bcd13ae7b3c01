// The burst's colours and the flash's growth and fade.
#include "scenes/BalloonPop.h"

#include <algorithm>
#include <iterator>

#include "game/balloons/Baloon.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "scenes/SceneKit.h"

namespace scenes {

using namespace platform;

namespace {

void Grow(MeshRenderer* r, float from, float to, float u, float alpha) {
    if (!r) return;
    const float e = 1.f - (1.f - u) * (1.f - u);  // fast out, slowing
    const float d = from + (to - from) * e;
    r->transform().SetLocalScale({d, d, d});
    Color c = r->material.color;
    c.a = alpha * (1.f - u);
    r->material.color = c;
    r->SetVisible(u < 1.f);
}

}  // namespace

void PopFlash::OnActivate() {
    // Restarting from zero also undoes the end of an earlier run, which left both renderers hidden
    // and fully faded.
    age_ = 0;
    Show(0);
}

void PopFlash::OnFrame() {
    age_ += world().time().deltaTime;
    Show(age_);
    // The longer time decides: with 0.14 and 0.3 the flash stays hidden at its clamped end while
    // the ring finishes.
    if (age_ >= std::max(flashSeconds, ringSeconds)) sceneObject().SetActive(false);
}

void PopFlash::Show(float t) {
    Grow(flash.Get(), flashFrom, flashTo, std::min(1.f, t / flashSeconds), 0.85f);
    Grow(ring.Get(), ringFrom, ringTo, std::min(1.f, t / ringSeconds), 0.9f);
}

void BalloonPop::OnDeactivate() {
    // Hidden when another look is chosen, or as the balloon is removed: nothing to show.
    const Game::Scripts::Baloon* b = baloon.Get();
    const MeshRenderer* shown = look.Get();
    if (!b || !b->popped() || !shown || !shown->visible() || sceneObject().IsBeingDestroyed()) return;
    if (ParticleBurst* shreds = burst.Get()) {
        // Halfway to white: a channel of 0.4 becomes 0.7, and the cap holds channels above 1.
        const Color light{std::min(1.f, color.r * 0.5f + 0.5f), std::min(1.f, color.g * 0.5f + 0.5f),
                          std::min(1.f, color.b * 0.5f + 0.5f)};
        // In place when the template made room: no allocation at the pop.
        const Color mix[] = {color, light, light, Color::White()};
        if (shreds->colors.size() == std::size(mix))
            std::copy(std::begin(mix), std::end(mix), shreds->colors.begin());
        else
            shreds->colors.assign(std::begin(mix), std::end(mix));
    }
    // Activation runs PopFlash's OnActivate, which sets the age back to zero.
    if (SceneObject* f = flash.Get()) f->SetActive(true);
}

void AddPopFlash(SceneObject& at, Game::Scripts::Baloon& baloon, ParticleBurst& burst) {
    SceneObject* root = Child(at, "PopFlash");
    auto* flash = root->AddComponent<PopFlash>();
    Material white = Material::Unlit({1.f, 1.f, 1.f, 0.85f});
    flash->flash = Shape(*root, "Flash", Mesh::Sphere(20, 12), white, {}, Vector3::One() * flash->flashFrom);
    // The ring faces the camera, which looks along +Z.
    flash->ring = Shape(*root, "Ring", Mesh::Torus(0.5f, 0.04f, 32, 8), white, {}, Vector3::One(),
                        Quaternion::Euler(90, 0, 0));
    root->SetActive(false);
    // Call this once baloonTrMeshs is filled: a look added later gets no BalloonPop, and empty
    // entries are skipped.
    for (auto& look : baloon.baloonTrMeshs) {
        MeshRenderer* r = look.Get();
        if (!r) continue;
        auto* pop = r->sceneObject().AddComponent<BalloonPop>();
        pop->baloon = &baloon;
        pop->look = r;
        pop->burst = &burst;
        pop->flash = root;
        // Taken by value at build time, so a later change to the material's colour does not reach
        // the shreds.
        pop->color = r->material.color;
    }
}

}  // namespace scenes
