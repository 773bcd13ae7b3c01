// Rises by a random 0.3 to 1 units in one second, then hides itself.
#include "game/economy/MoneyTextController.h"

#include <string>

#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Tweens.h"

namespace Game::Scripts::UI {

void MoneyTextController::ManuelStart(int money) {
    platform::Tweens::Kill(transform());  // a copy lent again while still rising starts afresh
    if (platform::TextMesh3D* t = amountText.Get()) t->text = "$" + std::to_string(money);
    const float y = transform().position().y + platform::Random::Range(0.3f, 1.f);
    platform::Ref<MoneyTextController> self(this);
    platform::Tweens::MoveY(transform(), y, 1.f).OnComplete([self] {
        if (MoneyTextController* m = self.Get()) m->SetActiveCloser();
    });
}

void MoneyTextController::SetActiveCloser() { sceneObject().SetActive(false); }

}  // namespace Game::Scripts::UI
