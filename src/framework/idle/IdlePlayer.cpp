/*
 * Shows the carrying character once its stack is ready and passes ray hits on to scenery by method
 * name. The figure is hidden at creation and shown by OnOfflineStorageLoaded, reached either
 * through the storage's event or through a direct check of loaded().
 */
#include "framework/idle/IdlePlayer.h"

#include "framework/idle/Storages.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RayCaster.h"

namespace VorletGame::IdleSystem {

namespace {
void CallOn(platform::Collider* c, const char* method) {
    if (!c) return;
    // Every behaviour on the object that publishes the method is called; scenery without one is
    // left alone.
    for (auto& b : c->sceneObject().behaviours())
        if (b->HasMethod(method)) b->CallMethod(method);
}
}  // namespace

void IdlePlayer::OnCreate() {
    // Has to precede the loaded() check below, which may show the figure again at once.
    if (auto* c = character.Get()) c->SetActive(false);
    if (auto* s = storage.Get()) {
        s->onOfflineStorageLoaded.Subscribe(this, &IdlePlayer::OnOfflineStorageLoaded);
        if (s->loaded()) OnOfflineStorageLoaded();  // the stack was rebuilt before this was made
    }
    if (auto* r = rayCaster.Get()) {
        r->OnRayEnter.Subscribe(this, &IdlePlayer::OnRayEnter);
        r->OnRayExit.Subscribe(this, &IdlePlayer::OnRayExit);
    }
}

void IdlePlayer::OnFirstFrame() {
    // A storage made after this behaviour rebuilds in its own creation; catch it here.
    if (auto* s = storage.Get(); s && s->loaded()) OnOfflineStorageLoaded();
}

void IdlePlayer::OnDestroyed() {
    // Undoes the subscriptions of OnCreate, so that neither source calls into a destroyed
    // behaviour.
    if (auto* s = storage.Get())
        s->onOfflineStorageLoaded.Unsubscribe(this, &IdlePlayer::OnOfflineStorageLoaded);
    if (auto* r = rayCaster.Get()) {
        r->OnRayEnter.Unsubscribe(this, &IdlePlayer::OnRayEnter);
        r->OnRayExit.Unsubscribe(this, &IdlePlayer::OnRayExit);
    }
}

void IdlePlayer::OnLateFrame() {
    if (auto* r = rayCaster.Get()) r->Cast();
}

void IdlePlayer::OnRayEnter(platform::Collider* collider) { CallOn(collider, "SetRendererAlpha0"); }
void IdlePlayer::OnRayExit(platform::Collider* collider) { CallOn(collider, "SetRendererAlpha1"); }

void IdlePlayer::OnOfflineStorageLoaded() {
    if (auto* c = character.Get()) c->SetActive(true);
}

}  // namespace VorletGame::IdleSystem
