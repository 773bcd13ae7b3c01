// The economy's scene content: layouts, colours and the wiring of every shop, power-up, pop-up
// and tutorial widget. Laid out on the 1080x1920 reference canvas.
#include "scenes/EconomyContent.h"

#include <functional>

#include "game/balloons/PlatformManager.h"
#include "game/economy/ADManager.h"
#include "game/economy/AddButtonController.h"
#include "game/economy/ButtonsManager.h"
#include "game/economy/GamePanel.h"
#include "game/economy/OfferCountdown.h"
#include "game/economy/PopUpAddController.h"
#include "game/economy/ShopSettings.h"
#include "game/economy/TutorialManager.h"
#include "game/frame/MenuManager.h"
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

namespace scenes {

using namespace platform;
using namespace Game::Scripts;

namespace {

const Color kText = Color::White();
const Color kBar{0.10f, 0.12f, 0.22f, 0.92f};
const Color kGreen{0.25f, 0.75f, 0.30f, 1};
const Color kPurple{0.55f, 0.35f, 0.95f, 1};
const Color kOrange{0.98f, 0.58f, 0.18f, 1};
const Color kBlue{0.22f, 0.58f, 0.98f, 1};
const Color kRed{0.91f, 0.32f, 0.35f, 1};
const Color kGold{1.f, 0.78f, 0.20f, 1};

SceneObject* Node(Transform& parent, std::string name, Vector2 anchor, Vector2 position, Vector2 size) {
    SceneObject* o = parent.sceneObject().world().CreateObject(std::move(name), &parent);
    RectTransform::Ensure(*o).Set(anchor, anchor, {0.5f, 0.5f}, position, size);
    return o;
}

UiImage* Image(Transform& parent, std::string name, Vector2 anchor, Vector2 position, Vector2 size,
               Color color, ImageShape shape = ImageShape::RoundedRectangle, bool hit = true) {
    auto* image = Node(parent, std::move(name), anchor, position, size)->AddComponent<UiImage>();
    image->color = color;
    image->shape = shape;
    image->cornerRadius = 36;
    image->raycastTarget = hit;
    return image;
}

UiImage* Icon(Transform& parent, std::string name, Vector2 position, float size, std::string icon,
              Color color = kText) {
    UiImage* image =
        Image(parent, std::move(name), {0.5f, 0.5f}, position, {size, size}, color, ImageShape::Icon, false);
    image->icon = std::move(icon);
    return image;
}

UiText* Text(Transform& parent, std::string name, Vector2 position, Vector2 size, std::string text,
             float fontSize, Color color = kText) {
    auto* t = Node(parent, std::move(name), {0.5f, 0.5f}, position, size)->AddComponent<UiText>();
    t->text = std::move(text);
    t->fontSize = fontSize;
    t->color = color;
    t->bold = true;
    t->raycastTarget = false;
    return t;
}

Button* MakeButton(Transform& parent, std::string name, Vector2 anchor, Vector2 position, Vector2 size,
                   Color color, ImageShape shape = ImageShape::RoundedRectangle) {
    UiImage* image = Image(parent, std::move(name), anchor, position, size, color, shape);
    return image->sceneObject().AddComponent<Button>();
}

// A dark tag under a price, so that its green or grey reads on any button colour.
UiText* Price(Transform& button, std::string name, Vector2 position, Vector2 size, float fontSize) {
    UiImage* tag = Image(button, name + "Tag", {0.5f, 0.5f}, position, size, Color(0.04f, 0.06f, 0.12f, 0.8f),
                         ImageShape::RoundedRectangle, false);
    tag->cornerRadius = size.y / 2;
    UiText* price = Text(button, std::move(name), position, size, "$0", fontSize, kAffordable);
    FitInto(*price, size.x - size.y * 0.6f);  // inside the tag's rounded ends
    auto* colour = button.sceneObject().AddComponent<PriceTag>();
    colour->button = button.sceneObject().GetComponent<Selectable>();
    colour->price = price;
    colour->tag = &tag->sceneObject();
    return price;
}

template <class T>
void OnClick(Button* button, T* target, void (T::*fn)()) {
    Ref<T> ref(target);
    button->onClick.SubscribeTracked(target, 0, [ref, fn] {
        if (T* t = ref.Get()) (t->*fn)();
    });
}

SceneObject* Hand(Transform& parent, std::string name, Vector2 anchor, Vector2 position) {
    UiImage* hand =
        Image(parent, std::move(name), anchor, position, {150, 150}, kText, ImageShape::Icon, false);
    hand->icon = "hand";
    hand->sceneObject().SetActive(false);
    return &hand->sceneObject();
}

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
    Button* sell = MakeButton(hud, "SellButton", {0.5f, 0}, {-340, 95}, {290, 150}, kOrange);
    Icon(sell->transform(), "Icon", {-85, 0}, 80, "cash");
    Text(sell->transform(), "Label", {40, 0}, {190, 70}, "SELL", 52);
    shop.sellButton = sell;
    OnClick(sell, &shop, &ButtonsManager::SellBaloon);

    Button* add = MakeButton(hud, "AddWorkerButton", {0.5f, 0}, {0, 95}, {330, 150}, kGreen);
    Icon(add->transform(), "Icon", {-115, 20}, 60, "plus");
    Text(add->transform(), "Caption", {30, 35}, {240, 50}, "WORKER", 40);
    shop.addWorkerText = Price(add->transform(), "AddWorkerText", {0, -33}, {250, 64}, 50);
    UiText* free = Text(add->transform(), "AddWorkerFreeText", {30, -35}, {200, 70}, "FREE", 56);
    Icon(free->transform(), "AdIcon", {-120, 0}, 60, "video");
    free->sceneObject().SetActive(false);
    shop.addWorkerFreeText = free;
    shop.addWorkerButton = add;
    shop.addWorkerDefaultSprite = kGreen;
    shop.addWorkerADDsprite = kPurple;
    OnClick(add, &shop, &ButtonsManager::AddWorker);

    Button* panel = MakeButton(hud, "UpgradePanelButton", {0.5f, 0}, {340, 95}, {290, 150}, kBlue);
    Icon(panel->transform(), "Icon", {-100, 0}, 60, "arrow-up");
    Text(panel->transform(), "Label", {30, 0}, {200, 70}, "UPGRADE", 38);  // clear of the edge
    shop.upgradePanelButton = panel;
    OnClick(panel, &shop, &ButtonsManager::UpgradePanel);
}

// The upgrade panel above the bar: three cards, each with its money button and its ad button.
void BuildUpgradePanel(Transform& hud, ButtonsManager& shop) {
    UiImage* bg = Image(hud, "UpgradeBackground", {0.5f, 0}, {0, 720}, {1000, 760}, kBar);
    bg->cornerRadius = 56;
    bg->transform().SetLocalScale({1, 0, 1});
    bg->sceneObject().SetActive(false);
    shop.backGroundUpgrade = &bg->sceneObject();
    Text(bg->transform(), "Title", {0, 320}, {900, 80}, "UPGRADES", 60, kGold);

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
        const float y = 720 + 170 - 200.f * static_cast<float>(i);
        Button* b = MakeButton(hud, c.name, {0.5f, 0}, {-90, y}, {760, 170}, c.color);
        Transform& t = b->transform();
        Icon(t, "Icon", {-300, 0}, 100, c.icon);
        Text(t, "Caption", {-120, 30}, {280, 60}, c.caption, 44);
        shop.textMeshsLvl[static_cast<size_t>(i)] = Text(t, "Level", {-120, -35}, {280, 60}, "LVL1", 40);
        shop.textMeshMoneyInc[static_cast<size_t>(i)] = Text(t, "Effect", {130, 30}, {280, 60}, "", 40);
        *c.price = Price(t, "Price", {130, -35}, {250, 60}, 46);
        b->transform().SetLocalScale({0, 0, 0});
        b->sceneObject().SetActive(false);
        shop.upgradeButtons[static_cast<size_t>(i)] = b;
        OnClick(b, &shop, c.buy);
        // The free variant sits on the card's edge and shows and hides with it.
        Button* ad = MakeButton(t, c.ad, {1, 0.5f}, {110, 0}, {170, 150}, kPurple);
        Icon(ad->transform(), "Icon", {0, 20}, 70, "video");
        Text(ad->transform(), "Label", {0, -45}, {160, 50}, "FREE", 36);
        OnClick(ad, &shop, c.free);
    }
    Button* close =
        MakeButton(hud, "CloseUpgradeButton", {0.5f, 0}, {440, 1060}, {110, 110}, kRed, ImageShape::Circle);
    Icon(close->transform(), "Icon", {0, 0}, 60, "close");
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
    const PowerUpDef defs[3] = {{"IncomeX2AdButton", AddPowerTypes::Incomex2, "money", kGreen, false},
                                {"SpeedUpAdButton", AddPowerTypes::SpeedUp, "bolt", kBlue, true},
                                {"AutoClickAdButton", AddPowerTypes::AutoClick, "hand", kOrange, true}};
    std::array<AddButtonController*, 3> out{};
    for (int i = 0; i < 3; ++i) {
        const PowerUpDef& s = defs[i];
        Button* b = MakeButton(hud, s.name, {0, 0.5f}, {105, 490 - 160.f * static_cast<float>(i)}, {150, 150},
                               s.color, ImageShape::Circle);
        Transform& t = b->transform();
        auto* power = b->sceneObject().AddComponent<AddButtonController>();
        power->addPowerType = s.type;
        UiImage* icon = Icon(t, "Icon", {0, 0}, 88, s.icon);
        power->currentImage = icon;
        UiImage* shade = Image(t, "Cooldown", {0.5f, 0.5f}, {0, 0}, {150, 150}, Color(0, 0, 0, 0.55f),
                               ImageShape::Circle, false);
        shade->fillMethod = FillMethod::Radial360;
        shade->sceneObject().SetActive(false);
        power->cooldownImage = shade;
        power->imgObjects = {&shade->sceneObject()};
        Icon(t, "AdBadge", {54, 54}, 50, "video", kGold);
        // The power-ups promise 45 seconds in the offer's text.
        power->seconds = 45;
        power->amIHasATimer = s.timer;
        power->timerTime = 45;
        if (s.timer) {
            UiText* timer = Text(t, "Timer", {0, 0}, {150, 80}, "", 56);
            timer->sceneObject().SetActive(false);
            power->textTimer = timer;
        }
        if (s.type == AddPowerTypes::AutoClick) {
            UiImage* mark = Icon(t, "HandMark", {-50, -50}, 52, "hand", kGold);
            power->handTr = &mark->sceneObject();
            // Beside the balloon it taps, clear of the instruction line.
            SceneObject* tapping = Hand(hud, "AutoClickHand", {0.5f, 0.5f}, {170, -250});
            // Taps in place for as long as it is shown.
            Tweens::PunchScale(tapping->transform(), Vector3{-0.2f, -0.2f, 0}, 0.4f, 2, 0.5f)
                .SetLoops(-1)
                .SetTarget(tapping, true);
            power->handAnimObj = tapping;
        }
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

void BuildPopUp(World& world, PopUpAddController& popUp, const std::array<AddButtonController*, 3>& powers) {
    // Its own canvas above the game's and below the menus'.
    SceneObject* canvas = world.CreateObject("PopUpCanvas");
    canvas->AddComponent<Canvas>()->sortingOrder = 5;
    Transform& top = canvas->transform();
    UiImage* bg = Image(top, "PopUpBackground", {0.5f, 0.5f}, {0, 0}, {4000, 4000},
                        Color(0.02f, 0.03f, 0.07f, 0.7f), ImageShape::Rectangle);
    bg->transform().SetLocalScale({1, 0, 1});
    bg->sceneObject().SetActive(false);
    popUp.backGroundObject = &bg->sceneObject();

    UiImage* card = Image(top, "PopUpCard", {0.5f, 0.5f}, {0, 40}, {860, 900}, kBar.WithAlpha(1));
    card->cornerRadius = 60;
    UiImage* picture = Icon(card->transform(), "PopUpPicture", {0, 110}, 260, "money", kGold);
    popUp.mainImage = picture;
    // The title heads the card (clear of the close button) and pops in with it.
    popUp.textPopUpName = Text(card->transform(), "PopUpTitle", {0, 340}, {600, 100}, "", 70, kGold);
    popUp.textPopUpName->sceneObject().SetActive(false);
    popUp.textPopUpDec = Text(card->transform(), "PopUpDescription", {0, -100}, {800, 90}, "", 56);
    Button* accept = MakeButton(top, "PopUpAcceptButton", {0.5f, 0.5f}, {0, -250}, {560, 170}, kGreen);
    Icon(accept->transform(), "Icon", {-170, 0}, 90, "video");
    Text(accept->transform(), "Label", {50, 0}, {380, 100}, "WATCH", 60);
    Button* close =
        MakeButton(top, "PopUpCloseButton", {0.5f, 0.5f}, {370, 430}, {110, 110}, kRed, ImageShape::Circle);
    Icon(close->transform(), "Icon", {0, 0}, 60, "close");
    OnClick(accept, &popUp, &PopUpAddController::AcceptPopUp);
    OnClick(close, &popUp, &PopUpAddController::CloseThePopUp);
    for (SceneObject* o : {&card->sceneObject(), &accept->sceneObject(), &close->sceneObject()}) {
        o->transform().SetLocalScale({0, 0, 0});
        o->SetActive(false);
        popUp.popUpObjects.emplace_back(o);
    }
    popUp.names = {"MONEY RAIN", "SPEED UP", "AUTO TAP"};
    popUp.popUpSprites = {"money", "bolt", "hand"};
    for (size_t i = 0; i < 3; ++i) popUp.openedAdd[i] = powers[i];
    SceneObject* fake = world.CreateObject("PopUpTimer");
    popUp.fakeTr = fake;
}

void BuildTutorial(Transform& hud, TutorialManager& tutorial, ButtonsManager& shop, World& world) {
    UiImage* frame = Image(hud, "TutorialTextFrame", {0.5f, 1}, {0, -930}, {960, 120},
                           Color(0.05f, 0.07f, 0.14f, 0.85f), ImageShape::RoundedRectangle, false);
    frame->cornerRadius = 50;
    tutorial.tutorialTextObject = &frame->sceneObject();
    tutorial.tutorialText = Text(frame->transform(), "TutorialText", {0, 0}, {920, 110}, "", 52);
    frame->sceneObject().SetActive(false);
    tutorial.tutorialStrings = TutorialLines();

    // Hands sit on their buttons, pointing down at them.
    auto onButton = [&](const char* name, Button* b) {
        SceneObject* h = Hand(b->transform(), name, {0.5f, 1}, {0, 40});
        return h;
    };
    tutorial.addWorkerHand = onButton("AddWorkerHand", shop.addWorkerButton.Get());
    tutorial.sellHand = onButton("SellHand", shop.sellButton.Get());
    tutorial.upgradeHand = onButton("UpgradeHand", shop.upgradePanelButton.Get());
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
    if (!grid || grid->gridTransforms.size() != plans.size()) {
        Log::Error("AddEconomyContent: no platform grid; the tutorial's hands point nowhere");
        return;
    }
    for (size_t i = 0; i < plans.size(); ++i) {
        SceneObject* place = grid->gridTransforms[i].platformTr.Get();
        if (plans[i].isMergePlatform && !tutorial.mergeTransformStart) tutorial.mergeTransformStart = place;
        if (!plans[i].isMergePlatform && !plans[i].startsLocked && !tutorial.firstPlatform)
            tutorial.firstPlatform = place;
        if (plans[i].startsLocked && !plans[i].isAdd && plans[i].price > 0 && !tutorial.openPlatformTr)
            tutorial.openPlatformTr = place;
    }
}

}  // namespace

const std::vector<int32_t>& InterstitialDurations() {
    static const std::vector<int32_t> durations = {60, 90, 120};
    return durations;
}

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

void AddEconomyContent(World& world) {
    auto* menu = world.FindObjectOfType<VorletGame::Managers::MenuManager>(true);
    UI::GamePanel* panel = menu ? menu->GamePanel() : nullptr;
    SceneObject* managers = menu ? menu->sceneObject().parent() : nullptr;
    if (!panel || !managers) {
        Log::Error("AddEconomyContent: the scene needs a MenuManager with its game panel");
        return;
    }
    if (SceneObject* hud = panel->sceneObject().parent(); hud && !hud->GetComponent<Canvas>())
        hud->AddComponent<Canvas>();
    auto child = [&](const char* name) { return world.CreateObject(name, &managers->transform()); };

    auto* ads = child("ADManager")->AddComponent<ADManager>();
    Ref<UI::GamePanel> panelRef(panel);
    ads->adIsNotLoadedText = [panelRef] {
        if (UI::GamePanel* p = panelRef.Get()) p->AdIsNotLoadedText();
    };
    child("OfferCountdown")->AddComponent<Play::OfferCountdown>()->interDurations = InterstitialDurations();
    child("SocialSdkManager")->AddComponent<SocialSdkManager>();

    Transform& hud = panel->transform();
    auto* shop = child("ButtonsManager")->AddComponent<ButtonsManager>();
    CopyPrices(*shop, Game::Settings::ShopSettings::Current());
    BuildShopBar(hud, *shop);
    auto powers = BuildPowerUps(hud);  // before the panel, which covers them while it is open
    BuildUpgradePanel(hud, *shop);
    BuildPopUp(world, *child("PopUpAddController")->AddComponent<PopUpAddController>(), powers);
    BuildTutorial(hud, *child("TutorialManager")->AddComponent<TutorialManager>(), *shop, world);
}

}  // namespace scenes
