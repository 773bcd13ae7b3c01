// A locked platform's overlay: its price tag, green when affordable and grey when not, and its
// opening for money or by a rewarded advertisement.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh3D.h"

namespace Game::Scripts {

class WorkerPlatformsParticleController;

class WorkerPlatformController : public platform::Behaviour {
public:
    platform::Ref<platform::SceneObject> transformPlatform;  // the platformTr this overlay unlocks
    int price = 0;
    platform::Ref<platform::TextMesh3D> textPrice;
    bool isAdd = false;
    platform::Ref<WorkerPlatformsParticleController> workerPlatformsParticleController;
    platform::Color greenColor{0, 1, 0, 1};
    platform::Color greyColor{0.5f, 0.5f, 0.5f, 1};
    platform::Ref<platform::MeshRenderer> moneySpriteBackGround;
    platform::Ref<platform::SceneObject> addObject;

    // The player tapped the overlay.
    void OpenThePlatform();
    void OnMoneyChanged();
    // A tap now would open it: it is still locked and the balance covers its price (or an
    // advertisement opens it).
    bool CanOpenNow() const;

protected:
    void OnFirstFrame() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    platform::Routine SubscribeLater();
    void Unlock();
    void ConffetiBlast();
    void SetBackground(platform::Color c);
};

}  // namespace Game::Scripts
