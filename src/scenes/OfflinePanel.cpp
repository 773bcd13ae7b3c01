/*
 * Builds the offline-earnings pop-up once and hands its live parts to an OfflineEarnings
 * component. The component sits on the canvas, above the panel it is given, so switching the panel
 * off leaves the component's own object active. The two changing texts are created empty and
 * passed over as awayText and amountText, while the buttons call back into Collect and Double.
 */
#include "scenes/OfflinePanel.h"

#include "game/economy/OfflineEarnings.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "scenes/SceneKit.h"

namespace scenes {

using namespace platform;
using Game::Scripts::OfflineEarnings;

void AddOfflinePanel(World& world) {
    SceneObject* canvas = world.CreateObject("OfflineCanvas");
    canvas->AddComponent<Canvas>()->sortingOrder = 6;
    auto* offline = canvas->AddComponent<OfflineEarnings>();
    Transform& top = canvas->transform();
    SceneObject* panel = Node(top, "OfflinePanel", Fill());
    Image(panel->transform(), "Dim", Fill(), kDim.WithAlpha(0.8f));  // takes the touches below it
    UiImage* card = Image(panel->transform(), "Card", At({0, 40}, {860, 820}), kCard.WithAlpha(1),
                          ImageShape::RoundedRectangle, 60);
    Transform& c = card->transform();
    Text(c, "Title", At({0, 300}, {800, 90}), "WHILE YOU WERE AWAY", 58, kGold, true);
    offline->awayText = Text(c, "Away", At({0, 200}, {800, 70}), "", 44, kMuted, true);
    Icon(c, "Coin", At({0, 60}, {150, 150}), "coin", kGold);
    offline->amountText = Text(c, "Amount", At({0, -80}, {800, 120}), "", 96, kText, true);
    Button* collect =
        MakeButton(c, "OfflineCollectButton", At({0, -220}, {560, 140}), Labelled(kGreen, "COLLECT", 58));
    Button* twice = MakeButton(c, "OfflineDoubleButton", At({0, -350}, {560, 110}), Plain(kPurple));
    Icon(twice->transform(), "Icon", At({-190, 0}, {70, 70}), "video");
    Text(twice->transform(), "Label", At({40, 0}, {420, 90}), "x2 FOR AN AD", 46, kText, true);
    // The handlers hold a Ref and look it up at each click, so a click after the component has
    // gone does nothing.
    Ref<OfflineEarnings> ref(offline);
    collect->onClick.SubscribeTracked(offline, 0, [ref] {
        if (OfflineEarnings* o = ref.Get()) o->Collect();
    });
    twice->onClick.SubscribeTracked(offline, 0, [ref] {
        if (OfflineEarnings* o = ref.Get()) o->Double();
    });
    // Starts hidden; the component receives the panel in this state.
    panel->SetActive(false);
    offline->panel = panel;
}

}  // namespace scenes
