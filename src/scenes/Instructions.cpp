/*
 * Fades instructions by priority: each late frame moves every entry's CanvasGroup towards alpha 1
 * or 0, without switching the objects themselves on or off. The wiring has to run once beforehand,
 * since it fills the two lists that the per-frame code reads. With either list empty the loops
 * simply have nothing to do.
 */
#include "scenes/Instructions.h"

#include <algorithm>

#include "game/economy/ButtonsManager.h"
#include "game/economy/GamePanel.h"
#include "game/economy/PopUpAddController.h"
#include "game/economy/TutorialManager.h"
#include "game/frame/MenuManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "ui/MenuPanels.h"

namespace scenes {

using namespace platform;

// Walks down from the highest priority: with entries 0 and 1 both active, a call for 1 meets entry
// 0 first and returns false.
bool OneInstruction::Shows(size_t i) const {
    for (const auto& c : covers)
        if (c && c->activeInHierarchy()) return false;
    for (size_t k = 0; k < byPriority.size(); ++k) {
        const SceneObject* o = byPriority[k].wants.Get();
        const bool wants = o && o->activeInHierarchy();
        if (k == i) return wants;
        if (wants) return false;  // one above it is up
    }
    return false;
}

void OneInstruction::OnLateFrame() {
    // At 8 per second, a frame of 0.025 s gives a step of 0.2, so a full fade-in takes five
    // frames.
    const float step = fadePerSecond * Time::unscaledDeltaTime();
    for (size_t i = 0; i < byPriority.size(); ++i) {
        CanvasGroup* g = byPriority[i].look.Get();
        if (!g) continue;
        const float target = Shows(i) ? 1.f : 0.f;
        // Hidden at once when another takes the place, so two never show together even briefly.
        g->alpha = target > g->alpha ? std::min(target, g->alpha + step) : target;
    }
}

void WireInstructions(World& world) {
    auto* menu = world.FindObjectOfType<VorletGame::Managers::MenuManager>(true);
    auto* tutorial = world.FindObjectOfType<Game::Scripts::TutorialManager>(true);
    Game::Scripts::UI::GamePanel* panel = menu ? menu->GamePanel() : nullptr;
    if (!menu || !tutorial || !panel || !menu->TutorialPanel()) {
        Log::Error("WireInstructions: the scene needs the menus, the tutorial and the game panel");
        return;
    }
    auto* slot = world.CreateObject("Instructions")->AddComponent<OneInstruction>();
    // The shop and the offer are optional: without one, its cover is left out.
    if (auto* shop = world.FindObjectOfType<Game::Scripts::ButtonsManager>(true))
        slot->covers.push_back(shop->backGroundUpgrade);
    if (auto* offer = world.FindObjectOfType<Game::Scripts::PopUpAddController>(true))
        slot->covers.push_back(offer->backGroundObject);
    for (SceneObject* o : {tutorial->tutorialTextObject.Get(), &menu->TutorialPanel()->sceneObject(),
                           panel->tapToSpeedTextObj.Get()}) {
        // A missing object leaves no gap; the later ones move up a place and keep their order.
        if (!o) continue;
        CanvasGroup* g = o->GetComponent<CanvasGroup>();
        if (!g) g = o->AddComponent<CanvasGroup>();
        g->alpha = 0;  // the first late frame fades in whichever is up
        slot->byPriority.push_back({Ref<SceneObject>(o), Ref<CanvasGroup>(g)});
    }
}

}  // namespace scenes
