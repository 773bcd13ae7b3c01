/*
 * Turns a button's disabled state into a countdown on its label: the idle text is captured once,
 * the end time is fixed on the first frame the button is seen disabled, and both feed the
 * per-frame update.
 */
#include "game/economy/CooldownText.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiText.h"

namespace Game::Scripts {

void CooldownText::OnFirstFrame() {
    if (const platform::UiText* t = label.Get()) idleText_ = t->text;
}

void CooldownText::OnFrame() {
    const platform::Button* b = button.Get();
    platform::UiText* t = label.Get();
    if (!b || !t) return;
    const double now = world().time().time;
    if (b->IsInteractable()) {
        if (endsAt_ >= 0) t->text = idleText_;
        endsAt_ = -1;
        shownSeconds_ = -1;
        return;
    }
    // A 4 s cool-down seen at time 10 ends at 14, so the label reads "3s" at 11.
    if (endsAt_ < 0) endsAt_ = now + (coolDownSeconds ? coolDownSeconds() : 0.f);
    // Whole seconds rounded up, never below 1 while it is still disabled.
    const int left = std::max(1, static_cast<int>(std::ceil(endsAt_ - now - 1e-6)));
    if (left == shownSeconds_) return;
    shownSeconds_ = left;
    t->text = std::to_string(left) + "s";
}

}  // namespace Game::Scripts
