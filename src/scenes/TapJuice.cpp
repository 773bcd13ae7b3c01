/*
 * Answers a button tap with a short scale punch, a buzz and a click. AddTapJuice puts a TapJuice
 * on the buttons outside the developer panel and subscribes Tapped to their clicks. Tapped notes
 * the resting scale and starts the clock, then OnLateFrame writes Punch times that scale until the
 * time is up. FieldTapSound covers presses that land on no UI.
 */
#include "scenes/TapJuice.h"

#include <cmath>
#include <string>

#include "framework/managers/FeedbackManager.h"
#include "game/frame/MenuManager.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "ui/EditorPanel.h"

namespace scenes {

using namespace platform;
using VorletGame::Managers::FeedbackManager;

namespace {

bool Differs(Vector3 a, Vector3 b) {
    return std::abs(a.x - b.x) > 1e-5f || std::abs(a.y - b.y) > 1e-5f || std::abs(a.z - b.z) > 1e-5f;
}

}  // namespace

// With seconds at 0.2, t = 0.05 gives 0.88 and t = 0.12 gives 1.06. Outside the open range
// 0..seconds the factor is exactly 1, which also keeps a zero duration out of the division.
float TapJuice::Punch(float t, float seconds) {
    if (t <= 0 || t >= seconds || seconds <= 0) return 1.f;
    const float u = t / seconds;
    // Down to 0.88 in the first quarter, over to 1.06, then settle: a soft press and release.
    if (u < 0.25f) return 1.f - 0.12f * (u / 0.25f);
    if (u < 0.6f) return 0.88f + 0.18f * ((u - 0.25f) / 0.35f);
    return 1.06f - 0.06f * ((u - 0.6f) / 0.4f);
}

void TapJuice::Tapped() {
    if (auto* feedback = FeedbackManager::Existing()) {
        if (haptic) feedback->GenerateHaptic(VorletGame::Managers::HapticType::LightImpact);
        if (sound) feedback->PlaySound();
    }
    // A second tap during a punch keeps the first resting scale; taking the squashed one would
    // leave the button the wrong size afterwards.
    if (!running_) base_ = transform().localScale();
    running_ = true;
    t_ = 0;
    // OnLateFrame compares the scale with this value, so it must match now or the punch would stop
    // on its first frame.
    written_ = transform().localScale();
}

void TapJuice::OnLateFrame() {
    if (!running_) return;
    // Something else (an opening or closing tween) took the scale over: leave it alone.
    if (Differs(transform().localScale(), written_)) {
        running_ = false;
        return;
    }
    t_ += Time::unscaledDeltaTime();  // the settings panel pauses the game, not its buttons
    const float f = Punch(t_, seconds);
    written_ = t_ >= seconds ? base_ : base_ * f;
    transform().SetLocalScale(written_);
    if (t_ >= seconds) running_ = false;
}

void TapJuice::OnDeactivate() {
    // A button hidden in mid-punch gets its resting scale back, or the next tap would take the
    // squashed scale as its base.
    if (running_) transform().SetLocalScale(base_);
    running_ = false;
}

void FieldTapSound::OnFrame() {
    if (!Input::GetMouseButtonDown()) return;
    const EventSystem* events = EventSystem::current();
    if (events && events->IsPointerOverGameObject()) return;  // a button's own juice clicks
    if (auto* feedback = FeedbackManager::Existing()) feedback->PlaySound();
}

void AddTapJuice(World& world) {
    auto* menu = world.FindObjectOfType<VorletGame::Managers::MenuManager>(true);
    const Transform* developer = menu && menu->EditorPanel() ? &menu->EditorPanel()->transform() : nullptr;
    for (Button* b : world.FindObjectsOfType<Button>(true)) {
        // Both the panel's own object and everything below it are passed over.
        if (developer && (&b->transform() == developer || b->transform().IsChildOf(*developer))) continue;
        auto* juice = b->sceneObject().AddComponent<TapJuice>();
        const std::string& name = b->sceneObject().name();
        // These handlers click on their own.
        juice->sound = !(name == "SettingsButton" || name == "SettingsCloseButton" || name == "SoundButton" ||
                         name == "HapticButton");
        Ref<TapJuice> ref(juice);
        b->onClick.SubscribeTracked(juice, 0, [ref] {
            if (TapJuice* j = ref.Get()) j->Tapped();
        });
    }
    world.CreateObject("FieldTapSound")->AddComponent<FieldTapSound>();
}

}  // namespace scenes
