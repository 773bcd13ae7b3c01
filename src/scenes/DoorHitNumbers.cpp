/*
 * Each door-health event claims the next label in turn and restarts its clock, and the late frame
 * moves, fades and finally hides the running labels. The camera shake is an offset added in
 * OnLateFrame and subtracted in the next OnFrame, so both must run in that order or the camera
 * drifts. Hits are heard only once OnFrame has found the hub and subscribed, and OnDeactivate
 * undoes both the offset and the subscription.
 */
#include "scenes/DoorHitNumbers.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/frame/CurrentLevelManager.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/TextMesh3D.h"
#include "scenes/SceneKit.h"

namespace scenes {

using namespace platform;
using Game::Scripts::CurrentLevelManager;

void DoorHitNumbers::OnDeactivate() {
    if (Camera* cam = Camera::main())
        cam->transform().SetPosition(cam->transform().position() - cameraOffset_);
    cameraOffset_ = {};
    shake_ = 0;
    if (auto* hub = hub_.Get()) hub->OnDoorHealthChangedAction.Unsubscribe(this, &DoorHitNumbers::OnDoorHit);
    hub_ = {};
}

void DoorHitNumbers::OnDoorHit(int damage) {
    if (damage <= 0 || texts.empty()) return;  // the door's own first rewrite of its text
    TextMesh3D* t = texts[next_].Get();
    if (!t) return;
    t->text = "-" + std::to_string(damage);
    t->color.a = 1;
    t->sceneObject().SetActive(true);
    age_[next_] = 0;
    // Alternate sides, so that two quick hits do not print over each other.
    side_[next_] = (hits_ % 2 == 0 ? 1.f : -1.f) * (0.6f + 0.25f * static_cast<float>(hits_ % 3));
    // With the four labels made below, a fifth hit within 0.9 seconds takes over the first label
    // while it is still rising.
    next_ = (next_ + 1) % texts.size();
    // The count also sets side and distance: hits 0 to 5 go to 0.6, -0.85, 1.1, -0.6, 0.85, -1.1.
    ++hits_;
    shake_ = shakeSeconds;
}

void DoorHitNumbers::OnFrame() {
    // The hub registers during the scene's first frames, after this object was made.
    if (auto* hub = CurrentLevelManager::Existing(); hub && hub_.Get() != hub) {
        hub_ = Ref<CurrentLevelManager>(hub);
        hub->OnDoorHealthChangedAction.Subscribe(this, &DoorHitNumbers::OnDoorHit);
    }
    // The shake is a look only: game code sees the camera where it stands.
    if (Camera* cam = Camera::main()) {
        // Subtracting the offset, rather than restoring a saved position, keeps whatever movement
        // the camera was given meanwhile.
        cam->transform().SetPosition(cam->transform().position() - cameraOffset_);
        cameraOffset_ = {};
    }
}

void DoorHitNumbers::OnLateFrame() {
    if (age_.size() != texts.size()) {
        // A clock that starts at its full time counts as finished, so no label plays before a hit.
        age_.assign(texts.size(), seconds);
        side_.assign(texts.size(), 0);
    }
    const float dt = Time::deltaTime();
    for (size_t i = 0; i < texts.size(); ++i) {
        TextMesh3D* t = texts[i].Get();
        if (!t || !t->sceneObject().activeSelf()) continue;
        age_[i] += dt;
        const float u = std::min(1.f, age_[i] / seconds);
        if (u >= 1.f) {
            t->sceneObject().SetActive(false);
            continue;
        }
        // Halfway through (u = 0.5) this gives 0.75, so the label is already 1.2 of its 1.6 units
        // up.
        const float out = 1.f - (1.f - u) * (1.f - u);  // fast off the door, slowing
        t->transform().SetPosition(origin + Vector3{side_[i] * out, rise * out, 0});
        // Opaque for the first 60% of the time, then linear: at u = 0.8 alpha is 0.5.
        t->color.a = u < 0.6f ? 1.f : 1.f - (u - 0.6f) / 0.4f;
    }
    if (shake_ > 0) {
        shake_ = std::max(0.f, shake_ - dt);
        if (Camera* cam = Camera::main()) {
            const float k = shakeStrength * (shake_ / shakeSeconds);
            const float a = static_cast<float>(hits_) * 1.7f + shake_ * 90.f;
            cameraOffset_ = {std::sin(a) * k, std::cos(a * 1.3f) * k, 0};
            cam->transform().SetPosition(cam->transform().position() + cameraOffset_);
        }
    }
}

void AddDoorHitNumbers(World& world, Vector3 doorBottom) {
    SceneObject* root = world.CreateObject("DoorHitNumbers");
    auto* numbers = root->AddComponent<DoorHitNumbers>();
    // In front of the door's lower edge, where the balloons pop.
    numbers->origin = doorBottom + Vector3{0, 0.3f, -0.9f};
    for (int i = 0; i < 4; ++i) {
        auto* t = Child(*root, "Hit" + std::to_string(i), numbers->origin)->AddComponent<TextMesh3D>();
        t->fontSize = 0.7f;
        t->bold = true;
        t->billboard = true;
        t->color = Color(1.f, 0.35f, 0.3f);
        t->sceneObject().SetActive(false);
        numbers->texts.emplace_back(t);
    }
}

}  // namespace scenes
