// One instruction at a time: the tutorial's line above the start panel above the tap hint.
#include <gtest/gtest.h>

#include "game/economy/GamePanel.h"
#include "game/economy/TutorialManager.h"
#include "game/frame/MenuManager.h"
#include "platform/core/World.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputSystem.h"
#include "platform/storage/StorageSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "scenes/BalloonScene.h"
#include "scenes/Instructions.h"
#include "ui/MenuPanels.h"

namespace {

using namespace platform;

// Checks that one instruction at most can be seen at a time. An object's active flag says that it
// asks to be shown, and OneInstruction answers through the alpha of its CanvasGroup, leaving the
// flag alone. The first test builds the slot from three bare objects; the others load the Balloon
// scene through Scene and step the world before reading alphas, so that the slot has frames in
// which to react.
TEST(OneInstruction, OnlyTheHighestThatAsksShows) {
    struct Case {
        bool wants[3];
        int shown;  // -1: none
    } cases[] = {{{true, true, true}, 0},
                 {{false, true, true}, 1},
                 {{false, false, true}, 2},
                 {{true, false, true}, 0},
                 {{false, false, false}, -1}};
    for (const Case& c : cases) {
        World w;
        auto* slot = w.CreateObject("Slot")->AddComponent<scenes::OneInstruction>();
        for (int i = 0; i < 3; ++i) {
            SceneObject* o = w.CreateObject("Instruction" + std::to_string(i));
            o->SetActive(c.wants[i]);
            slot->byPriority.push_back(
                {Ref<SceneObject>(o), Ref<CanvasGroup>(o->AddComponent<CanvasGroup>())});
        }
        w.StepSeconds(0.5);
        for (int i = 0; i < 3; ++i) {
            // With shown at -1 no index matches, so all three must be hidden. In {true, false,
            // true} the last object is active too, yet must have alpha 0.
            EXPECT_EQ(slot->Shows(static_cast<size_t>(i)), i == c.shown) << "case shown " << c.shown;
            EXPECT_FLOAT_EQ(slot->byPriority[static_cast<size_t>(i)].look->alpha, i == c.shown ? 1.f : 0.f);
        }
    }
}

struct Scene {
    World w;
    explicit Scene(bool tutorialDone) {
        // The preference has to be stored before LoadScene, so that the scene already finds it
        // when it is built.
        if (tutorialDone) w.System<StorageSystem>().prefs().SetInt("Tutorial", 1);
        w.RegisterScene("Balloon", scenes::BuildBalloonScene);
        w.LoadScene("Balloon");
    }
    // Gives 0 for a null or inactive object and for one without a CanvasGroup, as well as for one
    // faded out. Tests that need to tell these apart also check the active state.
    float Alpha(SceneObject* o) const {
        auto* g = o ? o->GetComponent<CanvasGroup>() : nullptr;
        return o && o->activeInHierarchy() && g ? g->alpha : 0.f;
    }
    SceneObject* StartPanel() const {
        return &VorletGame::Managers::MenuManager::Instance()->TutorialPanel()->sceneObject();
    }
    SceneObject* Hint() const {
        return VorletGame::Managers::MenuManager::Instance()->GamePanel()->tapToSpeedTextObj.Get();
    }
    SceneObject* TutorialLine() const {
        return Game::Scripts::TutorialManager::Instance()->tutorialTextObject.Get();
    }
};

TEST(OneInstruction, FirstStartShowsOnlyTheTutorialsLine) {
    Scene s(false);
    s.w.StepSeconds(3);
    // The start panel is asking too, so its alpha of 0 below comes from the priority and not from
    // being switched off.
    EXPECT_TRUE(VorletGame::Managers::MenuManager::Instance()->TutorialPanel()->IsVisible());
    EXPECT_FLOAT_EQ(s.Alpha(s.TutorialLine()), 1.f);
    EXPECT_FLOAT_EQ(s.Alpha(s.StartPanel()), 0.f);
    EXPECT_FLOAT_EQ(s.Alpha(s.Hint()), 0.f);
}

TEST(OneInstruction, LaterStartsShowTheStartPanelThenTheTapHint) {
    Scene s(true);
    s.w.StepSeconds(3);  // untouched: the spawner asks for its hint too
    EXPECT_TRUE(s.Hint()->activeInHierarchy());
    EXPECT_FLOAT_EQ(s.Alpha(s.StartPanel()), 1.f);
    EXPECT_FLOAT_EQ(s.Alpha(s.Hint()), 0.f);

    // Not over the upgrade panel: a press on its button is no touch of the playfield, so the
    // panel still asks to be shown.
    SceneObject* open = s.w.System<UiSystem>().FindWidget("UpgradePanelButton");
    ASSERT_NE(open, nullptr);
    // Raising onClick directly sends no pointer event, so the press can't count as a touch of the
    // playfield.
    open->GetComponent<Button>()->onClick.Raise();
    s.w.StepSeconds(0.5);
    EXPECT_TRUE(s.StartPanel()->activeInHierarchy());
    EXPECT_FLOAT_EQ(s.Alpha(s.StartPanel()), 0.f);
    s.w.System<UiSystem>().FindWidget("CloseUpgradeButton")->GetComponent<Button>()->onClick.Raise();
    s.w.StepSeconds(1);
    EXPECT_FLOAT_EQ(s.Alpha(s.StartPanel()), 1.f);

    // The first touch starts the level and hides the panel; the hint comes back after 2 s idle.
    InputSystem& input = s.w.System<InputSystem>();
    const Vector2 field{input.screenSize().x / 2, input.screenSize().y * 0.4f};
    InputEvent down;
    down.kind = InputEvent::Kind::PointerDown;
    down.position = field;
    input.Feed(down);
    // The frame between press and release lets the game see the pointer down before it goes up.
    s.w.Step(1);
    InputEvent up = down;
    up.kind = InputEvent::Kind::PointerUp;
    input.Feed(up);
    // 2.5 s covers the 2 s idle wait and leaves half a second for the hint to reach full alpha.
    s.w.StepSeconds(2.5);
    EXPECT_FALSE(s.StartPanel()->activeInHierarchy());
    EXPECT_FLOAT_EQ(s.Alpha(s.Hint()), 1.f);
}

}  // namespace
