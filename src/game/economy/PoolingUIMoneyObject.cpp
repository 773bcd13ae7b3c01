// Three stages, each started by the end of the one before: a short shake where the coin is,
// the flight to the counter, and the payment into the tally.
#include "game/economy/PoolingUIMoneyObject.h"

#include "game/economy/GamePanel.h"
#include "game/frame/CurrentLevelManager.h"
#include "game/frame/MenuManager.h"
#include "platform/core/Random.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/storage/StorageSystem.h"
#include "platform/tween/Tweens.h"

namespace Game::Scripts::UI {

namespace {
// Gives null when there is no menu manager, so callers check the result at each use.
GamePanel* HudPanel() {
    auto* menu = VorletGame::Managers::MenuManager::Existing();
    return menu ? menu->GamePanel() : nullptr;
}
}  // namespace

void PoolingUIMoneyObject::ManuelStart(platform::Transform& tr) {
    platform::Tweens::Kill(transform());  // a copy lent again while still flying starts afresh
    // Without a main camera the image keeps its old place, but the shake and the flight still
    // follow and the coin is still paid.
    if (platform::Camera* cam = platform::Camera::main()) {
        platform::Vector3 viewport = cam->WorldToViewportPoint(tr.position());
        platform::Vector3 screen = cam->ViewportToScreenPoint(viewport);
        if (platform::RectTransform* r = rectTr.Get()) r->transform().SetPosition({screen.x, screen.y, 0});
    }
    // The tween's end looks the object up through a Ref, since the object may be destroyed before
    // the shake is over.
    platform::Ref<PoolingUIMoneyObject> self(this);
    platform::Tweens::ShakePosition(transform(), platform::Random::Range(0.1f, 0.4f), 1.f, 1, 90.f, true)
        .OnComplete([self] {
            if (PoolingUIMoneyObject* m = self.Get()) m->MoneyMove();
        });
}

void PoolingUIMoneyObject::MoneyMove() {
    GamePanel* panel = HudPanel();
    platform::UiText* counter = panel ? panel->moneyText.Get() : nullptr;
    // With no counter to fly to, the target is the image's own position: it stays put for the 0.5
    // to 1 second and PlusMoney still runs.
    const platform::Vector3 to = counter ? counter->transform().position() : transform().position();
    platform::Ref<PoolingUIMoneyObject> self(this);
    platform::Tweens::Move(transform(), to, platform::Random::Range(0.5f, 1.f)).OnComplete([self] {
        if (PoolingUIMoneyObject* m = self.Get()) m->PlusMoney();
    });
}

// The amount is worked out on landing, so an income or multiplier that changed during the flight
// counts. A missing hub means a multiplier of 1.
void PoolingUIMoneyObject::PlusMoney() {
    const auto* hub = Game::Scripts::CurrentLevelManager::Existing();
    const int multiplier = hub ? hub->incomeMultiplierIndex : 1;
    const int income = platform::PlayerPrefs::GetInt("Income", 0);
    // Multiplied as doubles and then clamped, because the product of two large ints could
    // overflow. With multiplier 2 and income 20 the coin is worth 2 * (20 + 5) = 50.
    const int coin =
        platform::Mathf::ClampToInt(static_cast<double>(multiplier) * (static_cast<double>(income) + 5));
    if (GamePanel* panel = HudPanel()) panel->OnMoneyChanged(coin, true, true);
    sceneObject().SetActive(false);
}

}  // namespace Game::Scripts::UI
