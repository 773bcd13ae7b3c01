// The first touch on the game world, announced once per level, and the mouse-made touch.
#include <gtest/gtest.h>

#include "../../platform/ui/UiTestScene.h"
#include "framework/managers/InputManager.h"
#include "framework/managers/UniversalInput.h"

using namespace platform;
using VorletGame::Managers::InputManager;
using VorletGame::Managers::UniversalInput;

namespace {

// Feeds made-up pointer events into a small UI scene and checks what the input layer reports. The
// fixture hooks a counting listener to the first-touch event before the first frame, and Tap turns
// a point into a press and a release. The UniversalInput test needs no fixture: it samples the
// phase of the mouse-made touch frame by frame.
struct FirstTouch : ::testing::Test {
    uitest::UiScene ui;
    InputManager* im = ui.world.CreateObject("Input")->AddComponent<InputManager>();
    int raised = 0;
    Button* button = ui.MakeButton("Shop", {0, 0});
    // Computed from the button, so button must stay declared above it.
    Vector2 buttonPoint = uitest::UiScene::Centre(*button);
    Vector2 worldPoint{270, 100};

    void SetUp() override {
        im->onFirstTouch = std::make_shared<VorletGame::Events::GameEvent>();
        struct Counter : VorletGame::Events::IGameEventListener<VorletGame::Events::Void> {
            int* n;
            explicit Counter(int* c) : n(c) {}
            void OnEventRaised(VorletGame::Events::Void) override { ++*n; }
        };
        counter = std::make_unique<Counter>(&raised);
        im->onFirstTouch->RegisterListener(counter.get());
        ui.world.Step(1);
    }
    // The event was given a raw pointer, so the listener is taken off before the fixture frees it.
    void TearDown() override { im->onFirstTouch->UnregisterListener(counter.get()); }
    // Press and release each get a frame, so that neither is hidden by the other.
    void Tap(Vector2 p) {
        ui.Feed(InputEvent::Kind::PointerDown, p);
        ui.world.Step(1);
        ui.Feed(InputEvent::Kind::PointerUp, p);
        ui.world.Step(1);
    }
    // Held by its interface because Counter is local to SetUp.
    std::unique_ptr<VorletGame::Events::IGameEventListener<VorletGame::Events::Void>> counter;
};

TEST_F(FirstTouch, ATouchOnASelectedButtonIsIgnoredTheNextWorldTouchCounts) {
    Tap(buttonPoint);
    EXPECT_EQ(raised, 0);
    // The button tap must not use up the level's one announcement.
    EXPECT_FALSE(im->didFirstTouch);
    Tap(worldPoint);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(im->didFirstTouch);
    Tap(worldPoint);  // announced once per level
    EXPECT_EQ(raised, 1);
    im->OnLevelLoad();
    Tap(worldPoint);
    EXPECT_EQ(raised, 2);
}

TEST(UniversalInput, MouseHeldStillIsStationaryAndMovingIsMoved) {
    uitest::UiScene ui;
    ui.world.Step(1);
    std::vector<TouchPhase> phases;
    // A failed ASSERT leaves only this lambda; the test itself goes on.
    auto sample = [&] {
        ui.world.Step(1);
        ASSERT_EQ(UniversalInput::touchCount(), 1);
        phases.push_back(UniversalInput::GetTouch(0).phase);
    };
    ui.Feed(InputEvent::Kind::PointerDown, {100, 100});
    sample();
    // No new event since the press, so the second frame reads Stationary.
    sample();
    ui.Feed(InputEvent::Kind::PointerMove, {140, 100});
    sample();
    sample();
    ui.Feed(InputEvent::Kind::PointerUp, {140, 100});
    // The release frame still counts one touch, in phase Ended; it is gone a frame later.
    sample();
    ui.world.Step(1);
    EXPECT_EQ(UniversalInput::touchCount(), 0);
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Stationary, TouchPhase::Moved,
                                               TouchPhase::Stationary, TouchPhase::Ended}));
}

}  // namespace
