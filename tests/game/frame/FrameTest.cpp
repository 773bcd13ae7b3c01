// The hub's door cycle and the menu manager's panel rules.
#include <gtest/gtest.h>

#include "framework/managers/GameManager.h"
#include "game/frame/CurrentLevelManager.h"
#include "game/frame/MenuManager.h"
#include "levels/LevelManager.h"

using namespace platform;
using Game::Scripts::CurrentLevelManager;
using VorletGame::Managers::GameManager;
using VorletGame::Managers::MenuManager;
namespace UI = Game::Scripts::UI;

namespace {

// Each test steps a World by hand and then looks at what stands in the scene. For the hub, the
// template given to CurrentLevelManager places an object with this empty marker, so a door placed
// is a component found. For the menu, the fixture wires a MenuManager to its panels, sets the
// level's state, taps the panel buttons and reads visibility, pause and time scale. The last test
// takes GameManager alone, because the scale it restores depends on when its first frame ran.
struct Door : Behaviour {};

// No test here removes a door, so the count is the total placed since the world began.
int Doors(World& w) { return static_cast<int>(w.FindObjectsOfType<Door>().size()); }

// The template is set before any frame runs, because the hub places its first door on its first
// frame: callers step once and expect one.
CurrentLevelManager& MakeHub(World& w) {
    auto* hub = w.CreateObject("Hub")->AddComponent<CurrentLevelManager>();
    hub->doorObject = Template{"Door", [](SceneObject& root) { root.AddComponent<Door>(); }};
    return *hub;
}

// Ten seconds at scale 0 add nothing to the wait. After that 2.9 s is still short of three, and
// 2.9 + 0.2 = 3.1 s is past it; the margins keep the result off the exact frame at which the wait
// ends.
TEST(CurrentLevelManager, NextDoorComesThreeGameSecondsAfterABreakAndNotWhilePaused) {
    World w;
    CurrentLevelManager& hub = MakeHub(w);
    w.Step(1);
    EXPECT_EQ(Doors(w), 1);
    int reacted = 0;
    hub.OnLevelFinishBeforeAction.Subscribe(&reacted, 0, [&] { ++reacted; });
    hub.OnLevelFinishBefore();
    EXPECT_EQ(reacted, 1);  // within the raise, before the wait begins
    w.SetTimeScale(0);
    w.StepSeconds(10);
    EXPECT_EQ(Doors(w), 1);
    w.SetTimeScale(1);
    w.StepSeconds(2.9);
    EXPECT_EQ(Doors(w), 1);
    w.StepSeconds(0.2);
    EXPECT_EQ(Doors(w), 2);
}

// One door from the first frame and one for each break make 1 + 2 = 3. The waits run side by side,
// one frame apart; a hub that restarted a single wait would end with 2.
TEST(CurrentLevelManager, TwoBreaksInQuickSuccessionPlaceTwoDoors) {
    World w;
    CurrentLevelManager& hub = MakeHub(w);
    w.Step(1);
    hub.OnLevelFinishBefore();
    w.Step(1);
    hub.OnLevelFinishBefore();
    w.StepSeconds(3.1);
    EXPECT_EQ(Doors(w), 3);
}

// The removal names the same object and method as the subscription, so each activation is matched
// by one entry in the action.
struct Subscriber : Behaviour {
    int hits = 0;
    void OnActivate() override {
        CurrentLevelManager::Instance()->OnDoorHealthChangedAction.Subscribe(this, &Subscriber::OnHit);
    }
    void OnDeactivate() override {
        CurrentLevelManager::Instance()->OnDoorHealthChangedAction.Unsubscribe(this, &Subscriber::OnHit);
    }
    void OnHit(int) { ++hits; }
};

// Off and on again runs the removal and a fresh subscription before the single raise. If the old
// entry stayed, hits would be 2.
TEST(CurrentLevelManager, AReactivatedSubscriberHearsEachEventOnce) {
    World w;
    CurrentLevelManager& hub = MakeHub(w);
    auto* s = w.CreateObject("s")->AddComponent<Subscriber>();
    s->sceneObject().SetActive(false);
    s->sceneObject().SetActive(true);
    hub.OnDoorHealthChanged(10);
    EXPECT_EQ(s->hits, 1);
    hub.OnMoneyChanged();  // no subscribers: nothing happens
}

// Members are built in the order they are declared: the world comes first because the others are
// created in it, and the settings button follows the game panel because it hangs under its
// transform.
struct MenuFixture : ::testing::Test {
    World w;
    MenuManager* menu = w.CreateObject("Menu")->AddComponent<MenuManager>();
    GameManager* gm = w.CreateObject("Game")->AddComponent<GameManager>();
    UI::GamePanel* game = w.CreateObject("GamePanel")->AddComponent<UI::GamePanel>();
    UI::SettingsPanel* settings = w.CreateObject("SettingsPanel")->AddComponent<UI::SettingsPanel>();
    UI::LevelFailedPanel* failed = w.CreateObject("Failed")->AddComponent<UI::LevelFailedPanel>();
    UI::LevelSucceededPanel* succeeded = w.CreateObject("Succeeded")->AddComponent<UI::LevelSucceededPanel>();
    UI::TutorialPanel* tutorial = w.CreateObject("Tutorial")->AddComponent<UI::TutorialPanel>();
    UI::EditorPanel* editor = w.CreateObject("Editor")->AddComponent<UI::EditorPanel>();
    SceneObject* settingsButton = w.CreateObject("SettingsButton", &game->transform());
    Game::Scripts::Levels::Level* level =
        w.CreateObject("Level")->AddComponent<Game::Scripts::Levels::Level>();

    void SetUp() override {
        menu->gamePanel = game;
        menu->settingsPanel = settings;
        menu->levelFailedPanel = failed;
        menu->levelSucceededPanel = succeeded;
        menu->tutorialPanel = tutorial;
        menu->editorPanel = editor;
        game->settingsButton = settingsButton;
        // The manager's first frame loads from the (empty) template list; the hand-made level
        // is adopted after it.
        auto* levels = Game::Scripts::Levels::LevelManager::Instance();
        // The level manager is asked for before this step so that its first frame falls inside it.
        w.Step(1);
        levels->SetCurrentLevel(level);
    }
    // The order is game, settings, failed, succeeded, tutorial, editor; expected lists must follow
    // it.
    std::vector<bool> Visible() const {
        return {game->IsVisible(),      settings->IsVisible(), failed->IsVisible(),
                succeeded->IsVisible(), tutorial->IsVisible(), editor->IsVisible()};
    }
};

TEST_F(MenuFixture, LevelLoadLeavesGameAndTutorialWithTheBarAtItsStart) {
    menu->OnLevelLoad();
    EXPECT_EQ(Visible(), (std::vector<bool>{true, false, false, false, true, false}));
    EXPECT_FLOAT_EQ(game->progress, 0.05f);
    // The menu makes itself the listener of both panels, which is how their button taps reach it.
    EXPECT_EQ(game->listener, menu);
    EXPECT_EQ(settings->listener, menu);
}

// Closing the settings brings the tutorial back only while the level has not begun: Loaded and
// NotLoaded show it again, Started and Succeed do not.
TEST_F(MenuFixture, SettingsPauseAndRestoreTheRecordedTimeScale) {
    using State = Game::Scripts::Levels::Level::State;
    struct Case {
        State state;
        bool tutorialAfter;
    } cases[] = {
        {State::Loaded, true}, {State::NotLoaded, true}, {State::Started, false}, {State::Succeed, false}};
    for (const Case& c : cases) {
        level->state = c.state;
        // Loading again resets the panels, so a case does not inherit what the one before it left
        // visible.
        menu->OnLevelLoad();
        game->SettingsButtonTapped();
        EXPECT_TRUE(gm->IsPaused());
        EXPECT_FALSE(settingsButton->activeSelf());
        EXPECT_FALSE(tutorial->IsVisible());
        EXPECT_TRUE(settings->IsVisible());
        settings->CloseButtonTapped();
        EXPECT_FALSE(gm->IsPaused());
        EXPECT_FLOAT_EQ(w.time().timeScale, 1.f);
        EXPECT_TRUE(settingsButton->activeSelf());
        EXPECT_EQ(tutorial->IsVisible(), c.tutorialAfter) << static_cast<int>(c.state);
    }
}

TEST(GameManager, ResumeRestoresTheScaleOfTheFirstFrameNotOne) {
    World w;
    w.SetTimeScale(0.5f);
    GameManager* gm = GameManager::Instance();
    gm->ResumeGame();  // before its first frame the recorded scale is 0
    EXPECT_TRUE(gm->IsPaused());
    // The early resume wrote the unrecorded scale of 0 to the clock, so 0.5 is set again for the
    // first frame to record.
    w.SetTimeScale(0.5f);
    w.Step(1);
    gm->PauseGame();
    EXPECT_TRUE(gm->IsPaused());
    gm->ResumeGame();
    EXPECT_FLOAT_EQ(w.time().timeScale, 0.5f);
    EXPECT_EQ(w.time().targetFrameRate, 60);
}

}  // namespace
