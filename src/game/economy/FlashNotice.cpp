/*
 * Shows a card and hides it by a deadline on the unscaled clock: Show moves the deadline and
 * restarts the pop, and OnFrame does the hiding.
 */
#include "game/economy/FlashNotice.h"

#include "platform/core/World.h"
#include "platform/tween/Tweens.h"

namespace Game::Scripts {

void FlashNotice::Show() {
    platform::SceneObject* c = card.Get();
    if (!c) return;
    c->SetActive(true);
    // Two pops must not drive the same scale at once.
    pop_.Kill();
    c->transform().SetLocalScale({0.6f, 0.6f, 0.6f});
    pop_ = platform::Tweens::Scale(c->transform(), 1.f, 0.2f).SetEase(platform::Ease::OutBack).SetUpdate(true);
    hideAt_ = world().time().unscaledTime + seconds;
}

bool FlashNotice::shown() const {
    const platform::SceneObject* c = card.Get();
    return c && c->activeSelf();
}

void FlashNotice::OnFrame() {
    platform::SceneObject* c = card.Get();
    if (c && c->activeSelf() && world().time().unscaledTime >= hideAt_) c->SetActive(false);
}

}  // namespace Game::Scripts
