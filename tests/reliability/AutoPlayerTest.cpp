// The bot on a small screen of its own: what it presses, what it leaves alone, and how it treats
// a price it cannot pay and an advertisement that still runs.
#include <gtest/gtest.h>

#include "app/AutoPlayer.h"
#include "platform/core/Random.h"
#include "platform/ui/UiTestScene.h"
#include "platform/ui/UiText.h"

namespace {

using app::AutoPlayer;
using Role = AutoPlayer::Role;

// Checks how the bot reads a widget's name and which buttons it then presses by itself. Classify
// turns a name into a role; the later tests put named buttons on a BotScreen, step the world and
// count clicks, without feeding any input. Two tests hold the button fixed and change just a
// label's colour or text halfway, so a change in the bot's behaviour can come from that label
// alone.
TEST(AutoPlayer, ReadsWidgetNamesAsAPlayerReadsLabels) {
    struct Case {
        const char* name;
        Role role;
    } cases[] = {
        {"AddWorkerButton", Role::Buy},    {"addWorkerADD", Role::Ad},
        {"WatchAdButton", Role::Ad},       {"IncomeButtonAD", Role::Ad},
        {"AdCloseButton", Role::Close},    {"closeUpgradeButton", Role::Close},
        {"SellButton", Role::Sell},        {"upgradePanelButton", Role::Buy},
        {"SettingsButton", Role::Skip},    {"ResetButton", Role::Skip},
        {"EditorButton", Role::Skip},      {"DeveloperButton", Role::Skip},
        {"SoundButton", Role::Skip},       {"HapticButton", Role::Skip},
        {"KeypadDigit7", Role::Skip},      {"LevelSucceededNext", Role::Other},
        {"SpeedUpgradeButton", Role::Buy}, {"ShaderCache", Role::Other},
    };
    // Some names fit several roles, and the order of precedence matters: "closeUpgradeButton" is
    // Close, not Buy, and "IncomeButtonAD" is Ad. Letters inside a longer word do not count:
    // "AddWorkerButton" and "ShaderCache" contain "ad" but are not Ad.
    for (const Case& c : cases) EXPECT_EQ(AutoPlayer::Classify(c.name), c.role) << c.name;
}

struct BotScreen : uitest::UiScene {
    AutoPlayer* bot;
    BotScreen() {
        // Seeded before the bot exists, so that random draws repeat from run to run.
        platform::Random::Seed(3);
        world.System<platform::UiSystem>();
        bot = &world.System<AutoPlayer>();
    }
    // Returns an index for Count. The handler captures the address of an int on the heap, which
    // stays valid when the vector grows.
    int Counter(platform::Button* b) {
        auto* n = new int(0);
        counters.emplace_back(n);
        b->onClick.Subscribe(this, 0, [n] { ++*n; });
        return static_cast<int>(counters.size()) - 1;
    }
    int Count(int id) const { return *counters[static_cast<size_t>(id)]; }
    std::vector<std::unique_ptr<int>> counters;
};

TEST(AutoPlayer, PressesOffersAndNeverTheSettingsResetOrDeveloperButtons) {
    BotScreen s;
    int buy = s.Counter(s.MakeButton("UpgradeButton", {0, -600}));
    int reset = s.Counter(s.MakeButton("ResetButton", {0, 600}));
    int settings = s.Counter(s.MakeButton("SettingsButton", {-300, 600}));
    int dev = s.Counter(s.MakeButton("DeveloperButton", {300, 600}));
    s.world.Step(600);
    // A lower bound: the number of presses depends on the bot's own timing.
    EXPECT_GT(s.Count(buy), 5);
    EXPECT_EQ(s.Count(reset), 0);
    EXPECT_EQ(s.Count(settings), 0);
    EXPECT_EQ(s.Count(dev), 0);
}

TEST(AutoPlayer, AGreyPriceHoldsBackAPurchaseUntilItTurnsGreen) {
    BotScreen s;
    platform::Button* offer = s.MakeButton("AddWorkerButton", {0, -600});
    int buys = s.Counter(offer);
    auto* price =
        s.Box(offer->transform(), "Price", {0, 0}, {150, 60})->sceneObject().AddComponent<platform::UiText>();
    // Keeps the label out of raycasts, so the button itself is what a press hits.
    price->raycastTarget = false;
    price->color = {0.5f, 0.5f, 0.5f, 1};
    s.world.Step(300);
    EXPECT_EQ(s.Count(buys), 0);
    // The colour is the one thing that changes between the two runs of 300 steps.
    price->color = {0.2f, 0.9f, 0.3f, 1};
    s.world.Step(300);
    EXPECT_GT(s.Count(buys), 0);
}

TEST(AutoPlayer, WatchesARewardedAdToItsEndBeforeClosingIt) {
    BotScreen s;
    int closes = s.Counter(s.MakeButton("AdCloseButton", {400, 800}, {140, 140}));
    auto* countdown = s.Box(s.Root(), "AdCountdownText", {0, 850}, {600, 100})
                          ->sceneObject()
                          .AddComponent<platform::UiText>();
    countdown->raycastTarget = false;
    countdown->text = "Reward in 5 s";
    s.world.Step(300);
    EXPECT_EQ(s.Count(closes), 0) << "closed before the reward was earned";
    // With the countdown gone from the text, the same close button may be pressed.
    countdown->text = "Reward earned";
    s.world.Step(120);
    EXPECT_GT(s.Count(closes), 0);
}

}  // namespace
