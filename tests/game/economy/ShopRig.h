// A small shop rig: wallet, hub, a platform grid of three merge platforms and one pumping
// platform, and the shop with every widget it writes to. No ad wrapper: rewarded requests are
// granted at once (see RewardedAd).
#pragma once

#include <string>

#include "game/balloons/PlatformManager.h"
#include "game/economy/ButtonsManager.h"
#include "game/economy/GamePanel.h"
#include "game/economy/TutorialManager.h"
#include "game/frame/CurrentLevelManager.h"
#include "game/frame/MenuManager.h"
#include "platform/core/World.h"
#include "platform/storage/StorageSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiText.h"

namespace economy_test {

using namespace platform;
using Game::Scripts::ButtonsManager;
using Game::Scripts::CurrentLevelManager;
using Game::Scripts::PlatformManager;
using Game::Scripts::TutorialManager;
using Game::Scripts::UI::GamePanel;

// Builds a shop in a bare world, creating each widget and assigning it to the shop's fields in
// place of a loaded scene. The constructor leaves everything wired but runs no frame; Start then
// steps the first two. Saved values and changed prices therefore belong between construction and
// Start. The helpers at the end create widgets, read them without failing on an unset reference,
// and mark platforms as taken.
struct ShopRig {
    // Must stay the first member: the ones below are initialised in declaration order and create
    // their objects in this world.
    World w;
    VorletGame::Managers::MenuManager* menu =
        w.CreateObject("Menu")->AddComponent<VorletGame::Managers::MenuManager>();
    GamePanel* panel = w.CreateObject("GamePanel")->AddComponent<GamePanel>();
    CurrentLevelManager* hub = w.CreateObject("Hub")->AddComponent<CurrentLevelManager>();
    PlatformManager* grid = w.CreateObject("Grid")->AddComponent<PlatformManager>();
    ButtonsManager* shop = w.CreateObject("Shop")->AddComponent<ButtonsManager>();

    // Coefficients as (start, step, factor) for add worker, income, balloon level and speed.
    explicit ShopRig(int money = 250) {
        menu->gamePanel = panel;
        // The build function is empty, so a door made from this template gets no parts from it.
        hub->doorObject = Template{"Door", [](SceneObject&) {}};
        // Saved before the first frames run, so that the panel's moneyIndex starts from this
        // amount.
        PlayerPrefs::SetInt("Money", money);
        for (int i = 0; i < 4; ++i) {
            Game::Scripts::PlatformPositioner p;
            p.platformTr = w.CreateObject("Place" + std::to_string(i));
            // Places 0 to 2 are for merging; place 3 is the pumping one.
            p.isMergePlatform = i < 3;
            grid->gridTransforms.push_back(p);
        }
        shop->addWorkerButton = MakeButton("AddWorkerButton");
        shop->addWorkerText = MakeText(shop->addWorkerButton->sceneObject(), "AddWorkerText");
        shop->addWorkerFreeText = MakeText(shop->addWorkerButton->sceneObject(), "AddWorkerFreeText");
        shop->sellButton = MakeButton("SellButton");
        shop->upgradePanelButton = MakeButton("UpgradePanelButton");
        shop->closeUpgradeButton = MakeButton("CloseUpgradeButton");
        shop->closeUpgradeButton->sceneObject().SetActive(false);  // shown by the panel's opening
        shop->backGroundUpgrade = w.CreateObject("UpgradeBackground");
        // This order fixes the indices: 0 income, 1 balloon level, 2 speed. The buttons, level
        // texts and effect texts share it, and the price texts below pick their parent button by
        // the same numbers.
        const char* names[] = {"Income", "Baloon", "Speed"};
        for (size_t i = 0; i < 3; ++i) {
            Button* b = MakeButton(std::string(names[i]) + "UpgradeButton");
            shop->upgradeButtons[i] = b;
            shop->textMeshsLvl[i] = MakeText(b->sceneObject(), "Level");
            shop->textMeshMoneyInc[i] = MakeText(b->sceneObject(), "Effect");
        }
        shop->incomeText = MakeText(shop->upgradeButtons[0]->sceneObject(), "Price");
        shop->baloonText = MakeText(shop->upgradeButtons[1]->sceneObject(), "Price");
        shop->speedText = MakeText(shop->upgradeButtons[2]->sceneObject(), "Price");
        // Default prices; a test can call SetPrices again before Start to use its own. Income, for
        // example, starts at 100 with step 50 and factor 10.
        SetPrices({50, 40, 15}, {100, 50, 10}, {150, 100, 40}, {120, 70, 30});
    }

    struct Coefficients {
        int start, step;
        float factor;
    };
    // Each group is copied field by field into the shop. All four have the same type, so swapping
    // two arguments compiles and quietly exchanges their prices.
    void SetPrices(Coefficients add, Coefficients income, Coefficients baloon, Coefficients speed) {
        shop->addWorkerUpgradeStartCount = add.start;
        shop->addWorkerIndexCount = add.step;
        shop->addWorkerCrossCount = add.factor;
        shop->incomeUpgradeStartCount = income.start;
        shop->incomeIndexCount = income.step;
        shop->incomeCrossCount = income.factor;
        shop->baloonLevelUpgradeStartCount = baloon.start;
        shop->baloonIndexCount = baloon.step;
        shop->baloonCrossCount = baloon.factor;
        shop->speedUpgradeStartCount = speed.start;
        shop->speedIndexCount = speed.step;
        shop->speedCrossCount = speed.factor;
    }

    // Runs the components' first frames. Anything they should pick up on starting must be set
    // before this call.
    void Start() { w.Step(2); }

    Button* MakeButton(const std::string& name) {
        SceneObject* o = w.CreateObject(name);
        return o->AddComponent<Button>();
    }
    // The text becomes a child of the given object, so hiding a button hides its labels as well.
    UiText* MakeText(SceneObject& parent, const std::string& name) {
        return w.CreateObject(name, &parent.transform())->AddComponent<UiText>();
    }
    // An unset reference yields a marker string, so a comparison fails with a readable message
    // instead of dereferencing null.
    std::string Text(const Ref<UiText>& t) const { return t ? t->text : "<none>"; }
    // Looks at the text's own flag and not at its parents: a label can count as shown while its
    // button is hidden.
    bool Shown(const Ref<UiText>& t) const { return t && t->sceneObject().activeSelf(); }
    // Fills from the left and clears the rest: Occupy(2) marks places 0 and 1 full and place 2
    // free, and Occupy(0) frees all three. It sets flags without creating workers, and leaves the
    // pumping place alone.
    void Occupy(int mergePlatforms) {
        for (int i = 0; i < 3; ++i) grid->gridTransforms[static_cast<size_t>(i)].isFull = i < mergePlatforms;
    }
};

}  // namespace economy_test
