// The economy's scene content: layouts, colours and the wiring of every shop, power-up, pop-up
// and tutorial widget. Laid out on the 1080x1920 reference canvas.
#include "scenes/EconomyContent.h"

#include <functional>

#include "game/balloons/PlatformManager.h"
#include "game/economy/ADManager.h"
#include "game/economy/AddButtonController.h"
#include "game/economy/ButtonsManager.h"
#include "game/economy/CooldownText.h"
#include "game/economy/FlashNotice.h"
#include "game/economy/GamePanel.h"
#include "game/economy/OfferCountdown.h"
#include "game/economy/OfferHold.h"
#include "game/economy/PopUpAddController.h"
#include "game/economy/ShopSettings.h"
#include "game/economy/TutorialManager.h"
#include "game/frame/MenuManager.h"
#include "levels/GameSettings.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/SocialSdkManager.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "scenes/BalloonContent.h"
#include "scenes/FitText.h"
#include "scenes/PriceTag.h"
#include "scenes/SceneKit.h"

namespace scenes {

using namespace platform;
using namespace Game::Scripts;

namespace {

// A dark tag under a price, so that its green or grey reads on any button colour.
UiText* Price(Transform& button, std::string name, Vector2 position, Vector2 size, float fontSize) {
    // The tag is created before the text, so the text is drawn over it. Both share one position
    // and size, and both are children of the button, so they move, scale and hide with it.
    UiImage* tag = Image(button, name + "Tag", Anchored({0.5f, 0.5f}, position, size),
                         Color(0.04f, 0.06f, 0.12f, 0.8f), ImageShape::RoundedRectangle, 36, false);
    // A radius of half the height turns the ends into half circles: a tag 64 high gets a radius of
    // 32.
    tag->cornerRadius = size.y / 2;
    UiText* price = Text(button, std::move(name), At(position, size), "$0", fontSize, kAffordable, true);
    // For a 250 by 64 tag the text is kept within 250 - 38.4 = 211.6 units, however long the price
    // grows.
    FitInto(*price, size.x - size.y * 0.6f);  // inside the tag's rounded ends
    // The PriceTag sits on the button itself and finds the Selectable there, so Price must be
    // called on an object that already has its button component.
    auto* colour = button.sceneObject().AddComponent<PriceTag>();
    colour->button = button.sceneObject().GetComponent<Selectable>();
    colour->price = price;
    colour->tag = &tag->sceneObject();
    return price;
}

// Joins a button to a method of a target object. The handler holds a Ref instead of a bare pointer
// and looks the target up at each click, so a click after the target has gone does nothing. The
// subscription is also tracked under the target.
template <class T>
void OnClick(Button* button, T* target, void (T::*fn)()) {
    Ref<T> ref(target);
    button->onClick.SubscribeTracked(target, 0, [ref, fn] {
        if (T* t = ref.Get()) (t->*fn)();
    });
}

// Makes a pointing hand that starts hidden and returns its object, not its image, because callers
// store the object to switch it on and off.
SceneObject* Hand(Transform& parent, std::string name, Vector2 anchor, Vector2 position) {
    UiImage* hand = Image(parent, std::move(name), Anchored(anchor, position, {150, 150}), kText,
                          ImageShape::Icon, 36, false);
    hand->icon = "hand";
    hand->sceneObject().SetActive(false);
    return &hand->sceneObject();
}

// Copies the price numbers by value, once, while the scene is built. Settings changed afterwards
// do not reach the shop through here, and a new price field needs its own line.
void CopyPrices(ButtonsManager& shop, const Game::Settings::ShopSettings& s) {
    shop.addWorkerUpgradeStartCount = s.addWorkerUpgradeStartCount;
    shop.addWorkerIndexCount = s.addWorkerIndexCount;
    shop.addWorkerCrossCount = s.addWorkerCrossCount;
    shop.incomeUpgradeStartCount = s.incomeUpgradeStartCount;
    shop.incomeIndexCount = s.incomeIndexCount;
    shop.incomeCrossCount = s.incomeCrossCount;
    shop.baloonLevelUpgradeStartCount = s.baloonLevelUpgradeStartCount;
    shop.baloonIndexCount = s.baloonIndexCount;
    shop.baloonCrossCount = s.baloonCrossCount;
    shop.speedUpgradeStartCount = s.speedUpgradeStartCount;
    shop.speedIndexCount = s.speedIndexCount;
    shop.speedCrossCount = s.speedCrossCount;
}

// The bar along the bottom: sell, add worker, upgrade panel.
void BuildShopBar(Transform& hud, ButtonsManager& shop) {
    // The three buttons are centred 340 apart. With widths of 290, 330 and 290 that leaves 30
    // units between neighbours, so widening one means moving the others.
    Button* sell = MakeButton(hud, "SellButton", Anchored({0.5f, 0}, {-340, 95}, {290, 150}), Plain(kOrange));
    Icon(sell->transform(), "Icon", At({-85, 0}, {80, 80}), "cash");
    UiText* sellLabel = Text(sell->transform(), "Label", At({40, 0}, {190, 70}), "SELL", 52, kText, true);
    shop.sellButton = sell;
    auto* cooldown = sell->sceneObject().AddComponent<CooldownText>();
    cooldown->button = sell;
    cooldown->label = sellLabel;
    // Given as a function, so the length is read from the current settings whenever it is asked
    // for, not fixed when the scene is built.
    cooldown->coolDownSeconds = [] { return Game::Settings::GameSettings::Current().sellButtonCoolDown; };
    OnClick(sell, &shop, &ButtonsManager::SellBaloon);

    Button* add = MakeButton(hud, "AddWorkerButton", Anchored({0.5f, 0}, {0, 95}, {330, 150}), Plain(kGreen));
    Icon(add->transform(), "Icon", At({-115, 20}, {60, 60}), "plus");
    Text(add->transform(), "Caption", At({30, 35}, {240, 50}), "WORKER", 40, kText, true);
    shop.addWorkerText = Price(add->transform(), "AddWorkerText", {0, -33}, {250, 64}, 50);
    UiText* free =
        Text(add->transform(), "AddWorkerFreeText", At({30, -35}, {200, 70}), "FREE", 56, kText, true);
    Icon(free->transform(), "AdIcon", At({-120, 0}, {60, 60}), "video");
    // The free label lies over the price, at almost the same height (-35 against -33), so only one
    // of the two can be readable at a time. The price is the one that starts visible.
    free->sceneObject().SetActive(false);
    shop.addWorkerFreeText = free;
    shop.addWorkerButton = add;
    // The shop gets both looks of this button: the green it is built with, and the purple that the
    // ad buttons of the upgrade cards also use.
    shop.addWorkerDefaultSprite = kGreen;
    shop.addWorkerADDsprite = kPurple;
    OnClick(add, &shop, &ButtonsManager::AddWorker);

    Button* panel =
        MakeButton(hud, "UpgradePanelButton", Anchored({0.5f, 0}, {340, 95}, {290, 150}), Plain(kBlue));
    Icon(panel->transform(), "Icon", At({-100, 0}, {60, 60}), "arrow-up");
    Text(panel->transform(), "Label", At({30, 0}, {200, 70}), "UPGRADE", 38, kText,
         true);  // clear of the edge
    shop.upgradePanelButton = panel;
    OnClick(panel, &shop, &ButtonsManager::UpgradePanel);
}

// The upgrade panel above the bar: three cards, each with its money button and its ad button.
void BuildUpgradePanel(Transform& hud, ButtonsManager& shop) {
    // Opaque: the price tags and balloon numbers behind it stay hidden.
    UiImage* bg = Image(hud, "UpgradeBackground", Anchored({0.5f, 0}, {0, 720}, {1000, 760}),
                        kBar.WithAlpha(1), ImageShape::RoundedRectangle, 36, true);
    bg->cornerRadius = 56;
    // The closed pose is zero height and inactive. Both have to be undone before the panel shows:
    // activating it alone leaves it flat. The title is a child and is flattened with it, while the
    // cards and the close button hang on the HUD and keep their own state.
    bg->transform().SetLocalScale({1, 0, 1});
    bg->sceneObject().SetActive(false);
    shop.backGroundUpgrade = &bg->sceneObject();
    Text(bg->transform(), "Title", At({0, 320}, {900, 80}), "UPGRADES", 60, kGold, true);

    // One row of the table below. The two member pointers are the shop methods for paying and for
    // the free variant; price points at the shop's own field, so that the loop can fill a
    // differently named field for each card.
    struct Card {
        const char* name;
        const char* ad;
        const char* caption;
        const char* icon;
        Color color;
        void (ButtonsManager::*buy)();
        void (ButtonsManager::*free)();
        Ref<UiText>* price;
    };
    // The order of the rows is also the index into the shop's level texts, effect texts and
    // buttons: 0 income, 1 balloon, 2 speed. Reordering them changes which entry each card fills.
    const Card cards[3] = {
        {"IncomeUpgradeButton", "IncomeAdButton", "INCOME", "money", kGreen, &ButtonsManager::UpgradeIncome,
         &ButtonsManager::AddIncome, &shop.incomeText},
        {"BaloonUpgradeButton", "BaloonAdButton", "BALLOON", "heart", kRed,
         &ButtonsManager::UpgradeBaloonLevel, &ButtonsManager::ADDBaloonLevel, &shop.baloonText},
        {"SpeedUpgradeButton", "SpeedAdButton", "SPEED", "bolt", kBlue, &ButtonsManager::UpgradeSpeed,
         &ButtonsManager::ADDSpeed, &shop.speedText},
    };
    for (int i = 0; i < 3; ++i) {
        const Card& c = cards[i];
        // Counted from the panel's middle at 720: the cards land at 890, 690 and 490. Being 170
        // high, they leave 30 units between them.
        const float y = 720 + 170 - 200.f * static_cast<float>(i);
        // Shifted 90 to the left to make room for the ad button. The card spans -470 to 290, and
        // the ad button, centred 110 past its right edge, spans 315 to 485, still inside the
        // panel's half width of 500.
        Button* b = MakeButton(hud, c.name, Anchored({0.5f, 0}, {-90, y}, {760, 170}), Plain(c.color));
        Transform& t = b->transform();
        Icon(t, "Icon", At({-300, 0}, {100, 100}), c.icon);
        Text(t, "Caption", At({-120, 30}, {280, 60}), c.caption, 44, kText, true);
        shop.textMeshsLvl[static_cast<size_t>(i)] =
            Text(t, "Level", At({-120, -35}, {280, 60}), "LVL1", 40, kText, true);
        shop.textMeshMoneyInc[static_cast<size_t>(i)] =
            Text(t, "Effect", At({130, 30}, {280, 60}), "", 40, kText, true);
        *c.price = Price(t, "Price", {130, -35}, {250, 60}, 46);
        // Like the background, each card starts in a closed pose, here shrunk in all directions.
        // Its texts, price tag and ad button are children and need no switching of their own.
        b->transform().SetLocalScale({0, 0, 0});
        b->sceneObject().SetActive(false);
        shop.upgradeButtons[static_cast<size_t>(i)] = b;
        OnClick(b, &shop, c.buy);
        // The free variant sits on the card's edge and shows and hides with it.
        Button* ad = MakeButton(t, c.ad, Anchored({1, 0.5f}, {110, 0}, {170, 150}), Plain(kPurple));
        Icon(ad->transform(), "Icon", At({0, 20}, {70, 70}), "video");
        Text(ad->transform(), "Label", At({0, -45}, {160, 50}), "FREE", 36, kText, true);
        OnClick(ad, &shop, c.free);
    }
    Button* close = MakeButton(hud, "CloseUpgradeButton", Anchored({0.5f, 0}, {440, 1060}, {110, 110}),
                               Plain(kRed, ImageShape::Circle));
    Icon(close->transform(), "Icon", At({0, 0}, {60, 60}), "close");
    // Unlike the cards it keeps its full scale, so activating it is enough to show it.
    close->sceneObject().SetActive(false);
    shop.closeUpgradeButton = close;
    OnClick(close, &shop, &ButtonsManager::CloseUpgradePanel);
}

// The three power-up buttons down the left edge beside the door, above the instruction line, locked
// (inactive) until offered.
std::array<AddButtonController*, 3> BuildPowerUps(Transform& hud) {
    struct PowerUpDef {
        const char* name;
        AddPowerTypes type;
        const char* icon;
        Color color;
        bool timer;
    };
    // BuildPopUp lists its titles and pictures in this same order and pairs them with the returned
    // controllers by index. Moving a row here without moving theirs would offer one power-up under
    // another's name.
    const PowerUpDef defs[3] = {{"IncomeX2AdButton", AddPowerTypes::Incomex2, "money", kGreen, false},
                                {"SpeedUpAdButton", AddPowerTypes::SpeedUp, "bolt", kBlue, true},
                                {"AutoClickAdButton", AddPowerTypes::AutoClick, "hand", kOrange, true}};
    std::array<AddButtonController*, 3> out{};
    for (int i = 0; i < 3; ++i) {
        const PowerUpDef& s = defs[i];
        // Heights are 490, 330 and 170 above the screen's middle, so the 150-unit circles stand 10
        // units apart.
        Button* b = MakeButton(hud, s.name,
                               Anchored({0, 0.5f}, {105, 490 - 160.f * static_cast<float>(i)}, {150, 150}),
                               Plain(s.color, ImageShape::Circle));
        Transform& t = b->transform();
        auto* power = b->sceneObject().AddComponent<AddButtonController>();
        power->addPowerType = s.type;
        UiImage* icon = Icon(t, "Icon", At({0, 0}, {88, 88}), s.icon);
        power->currentImage = icon;
        // A dark disc of the button's own size lies over the icon, and its radial fill lets it be
        // uncovered like a clock face. It is created after the icon and before the ad badge, so it
        // dims the first and leaves the second bright.
        UiImage* shade = Image(t, "Cooldown", Anchored({0.5f, 0.5f}, {0, 0}, {150, 150}),
                               Color(0, 0, 0, 0.55f), ImageShape::Circle, 36, false);
        shade->fillMethod = FillMethod::Radial360;
        shade->sceneObject().SetActive(false);
        power->cooldownImage = shade;
        power->imgObjects = {&shade->sceneObject()};
        Icon(t, "AdBadge", At({54, 54}, {50, 50}), "video", kGold);
        // The power-ups promise 45 seconds in the offer's text.
        power->seconds = 45;
        power->amIHasATimer = s.timer;
        // Same length as the line above sets; change the two together, along with the offer's
        // text.
        power->timerTime = 45;
        // Only speed-up and auto-click get a countdown label. For the income power-up textTimer
        // stays unset, in step with its false amIHasATimer.
        if (s.timer) {
            UiText* timer = Text(t, "Timer", At({0, 0}, {150, 80}), "", 56, kText, true);
            timer->sceneObject().SetActive(false);
            power->textTimer = timer;
        }
        // Auto-click owns two hands: a small mark in the corner of its button, and a large one on
        // the HUD. The large one is not a child of the button, so hiding the button does not hide
        // it.
        if (s.type == AddPowerTypes::AutoClick) {
            UiImage* mark = Icon(t, "HandMark", At({-50, -50}, {52, 52}), "hand", kGold);
            power->handTr = &mark->sceneObject();
            // Beside the balloon it taps, clear of the instruction line.
            SceneObject* tapping = Hand(hud, "AutoClickHand", {0.5f, 0.5f}, {170, -250});
            // Taps in place for as long as it is shown.
            Tweens::PunchScale(tapping->transform(), Vector3{-0.2f, -0.2f, 0}, 0.4f, 2, 0.5f)
                .SetLoops(-1)
                .SetTarget(tapping, true);
            power->handAnimObj = tapping;
        }
        // The three handlers are separate methods of the same controller class, so the type picks
        // which one this button calls.
        switch (s.type) {
            case AddPowerTypes::Incomex2:
                OnClick(b, power, &AddButtonController::IncomeX2);
                break;
            case AddPowerTypes::SpeedUp:
                OnClick(b, power, &AddButtonController::SpeedUp);
                break;
            case AddPowerTypes::AutoClick:
                OnClick(b, power, &AddButtonController::AutoClick);
                break;
        }
        b->sceneObject().SetActive(false);
        out[static_cast<size_t>(i)] = power;
    }
    return out;
}

// Builds the offer window and hands its parts to the controller. It needs the finished power-up
// controllers, since accepting an offer has to reach one of them.
void BuildPopUp(World& world, PopUpAddController& popUp, const std::array<AddButtonController*, 3>& powers) {
    // Its own canvas above the game's and below the menus'.
    SceneObject* canvas = world.CreateObject("PopUpCanvas");
    canvas->AddComponent<Canvas>()->sortingOrder = 5;
    Transform& top = canvas->transform();
    // Far larger than the 1080x1920 reference canvas, so that it still covers the screen at other
    // aspect ratios.
    UiImage* bg = Image(top, "PopUpBackground", Anchored({0.5f, 0.5f}, {0, 0}, {4000, 4000}),
                        Color(0.02f, 0.03f, 0.07f, 0.7f), ImageShape::Rectangle, 36, true);
    bg->transform().SetLocalScale({1, 0, 1});
    bg->sceneObject().SetActive(false);
    popUp.backGroundObject = &bg->sceneObject();

    // The card spans 860 by 900 around (0, 40), which puts its top right corner at (430, 490). The
    // close button at (370, 430) is therefore centred 60 units inside that corner.
    UiImage* card = Image(top, "PopUpCard", Anchored({0.5f, 0.5f}, {0, 40}, {860, 900}), kBar.WithAlpha(1),
                          ImageShape::RoundedRectangle, 36, true);
    card->cornerRadius = 60;
    UiImage* picture = Icon(card->transform(), "PopUpPicture", At({0, 110}, {260, 260}), "money", kGold);
    popUp.mainImage = picture;
    // The title heads the card (clear of the close button) and pops in with it.
    popUp.textPopUpName =
        Text(card->transform(), "PopUpTitle", At({0, 340}, {600, 100}), "", 70, kGold, true);
    // Inactive in its own right, besides being inside the inactive card: showing the card does not
    // show the title, which needs its own activation.
    popUp.textPopUpName->sceneObject().SetActive(false);
    popUp.textPopUpDec =
        Text(card->transform(), "PopUpDescription", At({0, -100}, {800, 90}), "", 56, kText, true);
    Button* accept =
        MakeButton(top, "PopUpAcceptButton", Anchored({0.5f, 0.5f}, {0, -250}, {560, 170}), Plain(kGreen));
    Icon(accept->transform(), "Icon", At({-170, 0}, {90, 90}), "video");
    Text(accept->transform(), "Label", At({50, 0}, {380, 100}), "WATCH", 60, kText, true);
    Button* close = MakeButton(top, "PopUpCloseButton", Anchored({0.5f, 0.5f}, {370, 430}, {110, 110}),
                               Plain(kRed, ImageShape::Circle));
    Icon(close->transform(), "Icon", At({0, 0}, {60, 60}), "close");
    OnClick(accept, &popUp, &PopUpAddController::AcceptPopUp);
    OnClick(close, &popUp, &PopUpAddController::CloseThePopUp);
    // The accept and close buttons are siblings of the card, not children, so each needs its own
    // closed pose and its own entry in popUpObjects. The entries run card, accept, close.
    for (SceneObject* o : {&card->sceneObject(), &accept->sceneObject(), &close->sceneObject()}) {
        o->transform().SetLocalScale({0, 0, 0});
        o->SetActive(false);
        popUp.popUpObjects.emplace_back(o);
    }
    // Names, pictures and openedAdd are parallel lists: entry 1 is "SPEED UP", the bolt and the
    // speed-up controller.
    popUp.names = {"MONEY RAIN", "SPEED UP", "AUTO TAP"};
    popUp.popUpSprites = {"money", "bolt", "hand"};
    for (size_t i = 0; i < 3; ++i) popUp.openedAdd[i] = powers[i];
    SceneObject* fake = world.CreateObject("PopUpTimer");
    popUp.fakeTr = fake;
}

// Builds the hint line and the hands, then looks up the platforms they refer to. BuildShopBar must
// have run first, because three hands become children of the buttons it stored in the shop. The
// platform search comes last, so without a grid the text and hands still exist and only the
// platform targets stay empty.
void BuildTutorial(Transform& hud, TutorialManager& tutorial, ButtonsManager& shop, World& world) {
    UiImage* frame = Image(hud, "TutorialTextFrame", Anchored({0.5f, 1}, {0, -930}, {960, 120}),
                           Color(0.05f, 0.07f, 0.14f, 0.85f), ImageShape::RoundedRectangle, 36, false);
    frame->cornerRadius = 50;
    tutorial.tutorialTextObject = &frame->sceneObject();
    tutorial.tutorialText =
        Text(frame->transform(), "TutorialText", At({0, 0}, {920, 110}), "", 52, kText, true);
    frame->sceneObject().SetActive(false);
    tutorial.tutorialStrings = TutorialLines();

    // Hands sit on their buttons, pointing down at them.
    auto onButton = [&](const char* name, Button* b) {
        // Anchored 40 units above the middle of the button's top edge. As a child the hand follows
        // the button when it moves, scales or hides.
        SceneObject* h = Hand(b->transform(), name, {0.5f, 1}, {0, 40});
        return h;
    };
    tutorial.addWorkerHand = onButton("AddWorkerHand", shop.addWorkerButton.Get());
    tutorial.sellHand = onButton("SellHand", shop.sellButton.Get());
    tutorial.upgradeHand = onButton("UpgradeHand", shop.upgradePanelButton.Get());
    // These three hands belong to no button, so they hang on the HUD and start at its centre.
    // Their RectTransforms are stored beside the objects because the place they point at is not
    // fixed here.
    SceneObject* platformHand = Hand(hud, "PlatformHand", {0.5f, 0.5f}, {0, 0});
    tutorial.platformMoveAbleHand = platformHand;
    tutorial.platformMoveAbleHandRectTr = platformHand->GetComponent<RectTransform>();
    SceneObject* mergeHand = Hand(hud, "MergeHand", {0.5f, 0.5f}, {0, 0});
    tutorial.mergeMoveAbleHand = mergeHand;
    tutorial.mergeMoveAbleHandRectTr = mergeHand->GetComponent<RectTransform>();
    SceneObject* openHand = Hand(hud, "OpenPlatformHand", {0.5f, 0.5f}, {0, 0});
    tutorial.upgradePlatformGo = openHand;
    tutorial.upgradePlatformHandRectTr = openHand->GetComponent<RectTransform>();

    // The platforms the hints point at: the first pumping platform, the first merge platform (where
    // the first bought worker stands) and the first platform opened with money.
    auto* grid = world.FindObjectOfType<PlatformManager>(true);
    const auto& plans = PlatformGrid();
    // Plans and grid entries are matched by index, so differing sizes would pair a platform with
    // another one's plan. The search is given up instead.
    if (!grid || grid->gridTransforms.size() != plans.size()) {
        Log::Error("AddEconomyContent: no platform grid; the tutorial's hands point nowhere");
        return;
    }
    for (size_t i = 0; i < plans.size(); ++i) {
        SceneObject* place = grid->gridTransforms[i].platformTr.Get();
        // Each target takes the first match in grid order, since the test for an empty target
        // fails once one is stored. If a matching entry has no platform object, the target stays
        // empty and a later match can fill it.
        if (plans[i].isMergePlatform && !tutorial.mergeTransformStart) tutorial.mergeTransformStart = place;
        if (!plans[i].isMergePlatform && !plans[i].startsLocked && !tutorial.firstPlatform)
            tutorial.firstPlatform = place;
        // Of the locked platforms, those flagged isAdd and those priced at zero are passed over,
        // so the hint points at one that money opens.
        if (plans[i].startsLocked && !plans[i].isAdd && plans[i].price > 0 && !tutorial.openPlatformTr)
            tutorial.openPlatformTr = place;
    }
}

}  // namespace

// The list AddEconomyContent gives to the offer countdown. It is a function-local static, built on
// first use, so the returned reference stays valid afterwards.
const std::vector<int32_t>& InterstitialDurations() {
    static const std::vector<int32_t> durations = {60, 90, 120};
    return durations;
}

// Lines are picked by position, as the numbers beside them show. Inserting or removing one shifts
// those after it, so replace a line in place and add new ones at the end.
const std::vector<std::string>& TutorialLines() {
    static const std::vector<std::string> lines = {
        "BUY A WORKER",                 // 0
        "DRAG IT ONTO A PLATFORM",      // 1
        "TAP TO SPEED UP THE BALLOON",  // 2
        "",                             // 3
        "MERGE THE TWO WORKERS",        // 4
        "SELL THE BALLOON",             // 5
        "OPEN A NEW PLATFORM",          // 6
        "OPEN THE UPGRADES",            // 7
    };
    return lines;
}

namespace {

// A short notice in the middle of the screen that goes by itself.
FlashNotice* BuildNotice(Transform& hud, const std::string& name, const std::string& line) {
    SceneObject* holder = Node(hud, name, Anchored({0.5f, 0.5f}, {0, -180}, {820, 150}));
    auto* notice = holder->AddComponent<FlashNotice>();
    UiImage* card = Image(holder->transform(), "Card", Fill(), Color(0.08f, 0.09f, 0.15f, 0.92f),
                          ImageShape::RoundedRectangle, 40, false);
    Text(card->transform(), "Label", Fill(10), line, 50, Color::White(), true);
    // Only the card is switched off. The holder that carries the FlashNotice stays active, so
    // hiding the card does not deactivate the component that shows it again.
    card->sceneObject().SetActive(false);
    notice->card = &card->sceneObject();
    return notice;
}

}  // namespace

// Adds the economy to a scene that already has its MenuManager and game panel. The order of the
// calls matters: the shop bar comes before the tutorial, which uses its buttons, and the power-ups
// come before the pop-up, which offers them. It is meant to run once per scene, as each call
// creates a new set of objects.
void AddEconomyContent(World& world) {
    auto* menu = world.FindObjectOfType<VorletGame::Managers::MenuManager>(true);
    UI::GamePanel* panel = menu ? menu->GamePanel() : nullptr;
    SceneObject* managers = menu ? menu->sceneObject().parent() : nullptr;
    // Checked before anything is created, so a scene without these parts is left as it was, with
    // only the logged error. The managers' parent is taken from the MenuManager, which makes the
    // new managers its siblings.
    if (!panel || !managers) {
        Log::Error("AddEconomyContent: the scene needs a MenuManager with its game panel");
        return;
    }
    // The widgets below go under the panel, so its parent is given a canvas if it has none. A
    // canvas already there is kept.
    if (SceneObject* hud = panel->sceneObject().parent(); hud && !hud->GetComponent<Canvas>())
        hud->AddComponent<Canvas>();
    auto child = [&](const char* name) { return world.CreateObject(name, &managers->transform()); };

    auto* ads = child("ADManager")->AddComponent<ADManager>();
    Ref<UI::GamePanel> panelRef(panel);
    // The ad manager gets callbacks instead of a direct link to the HUD. Each captures a Ref, so a
    // call that comes after the panel or the notice is gone does nothing.
    ads->adIsNotLoadedText = [panelRef] {
        if (UI::GamePanel* p = panelRef.Get()) p->AdIsNotLoadedText();
    };
    child("OfferCountdown")->AddComponent<Play::OfferCountdown>()->interDurations = InterstitialDurations();
    child("SocialSdkManager")->AddComponent<SocialSdkManager>();

    Transform& hud = panel->transform();
    auto* shop = child("ButtonsManager")->AddComponent<ButtonsManager>();
    // Prices are in place before the shop's widgets are built and wired to it.
    CopyPrices(*shop, Game::Settings::ShopSettings::Current());
    BuildShopBar(hud, *shop);
    auto powers = BuildPowerUps(hud);  // before the panel, which covers them while it is open
    BuildUpgradePanel(hud, *shop);
    BuildPopUp(world, *child("PopUpAddController")->AddComponent<PopUpAddController>(), powers);
    BuildTutorial(hud, *child("TutorialManager")->AddComponent<TutorialManager>(), *shop, world);
    child("OfferHold")->AddComponent<OfferHold>();
    // Last, so that it shows over everything else of the HUD.
    Ref<FlashNotice> early(BuildNotice(hud, "AdClosedEarlyText", "Closed early: no reward"));
    ads->adClosedEarlyText = [early] {
        if (FlashNotice* n = early.Get()) n->Show();
    };
}

}  // namespace scenes
