// The drag layer with injected picking and camera rays: pick-up, hold, drop, touches that start
// over UI, smoothing and grab offsets.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/input/DragLayer.h"
#include "platform/input/InputSystem.h"

using namespace platform;

namespace {

// A top-down camera: a screen pixel (x, y) looks straight down at (x / 100, y / 100) on the ground.
Ray ScreenToRay(Vector2 p) { return {{p.x / 100, 10, p.y / 100}, {0, -1, 0}}; }

// One worker on the ground and a drag layer whose picking, camera rays and UI test are plain
// functions. Tests send events through Pointer, then read the worker's position and the log of
// what the layer reported.
struct DragTest : ::testing::Test {
    std::vector<std::string> log;  // outlives the world, whose teardown may still report
    bool overUi = false;
    World world;
    InputSystem& input = world.System<InputSystem>();
    SceneObject* worker = world.CreateObject("worker");
    DragLayer* layer = world.CreateObject("drag")->AddComponent<DragLayer>();

    DragTest() {
        worker->transform().SetPosition({1, 0, 1});
        layer->screenToRay = ScreenToRay;
        layer->pick = [this](const Ray& r) -> SceneObject* {
            Vector3 p = worker->transform().position();
            // The rays point straight down, so the origin's x and z are the point on the ground. A
            // press picks the worker when it is less than half a unit away, which is 50 pixels.
            return std::hypot(r.origin.x - p.x, r.origin.z - p.z) < 0.5f ? worker : nullptr;
        };
        layer->pointerOverUi = [this] { return overUi; };
        layer->liftHeight = 0.5f;
        layer->OnPickUp.Subscribe(this, 0, [this](SceneObject* o) { log.push_back("pick " + o->name()); });
        layer->OnHold.Subscribe(this, 0, [this](SceneObject*) { log.push_back("hold"); });
        layer->OnDrop.Subscribe(this, 0, [this](SceneObject* o) { log.push_back("drop " + o->name()); });
    }
    // Feeds one event and runs one frame, so successive calls never share a frame. The hold
    // entries in the log depend on this.
    void Pointer(InputEvent::Kind kind, Vector2 p) {
        InputEvent e;
        e.kind = kind;
        e.position = p;
        input.Feed(e);
        world.Step(1);
    }
    void ExpectAt(Vector3 want) {
        Vector3 p = worker->transform().position();
        EXPECT_NEAR(p.x, want.x, 1e-4);
        EXPECT_NEAR(p.y, want.y, 1e-4);
        EXPECT_NEAR(p.z, want.z, 1e-4);
    }
};

using K = InputEvent::Kind;

TEST_F(DragTest, PicksUpCarriesLiftedAndDropsOnTheGround) {
    Pointer(K::PointerDown, {100, 100});
    EXPECT_EQ(layer->held(), worker);
    // Pixel (100, 100) is ground point (1, 1), and the height is the lift of 0.5 above ground 0.
    ExpectAt({1, 0.5f, 1});
    Pointer(K::PointerMove, {300, 200});
    ExpectAt({3, 0.5f, 2});
    Pointer(K::PointerUp, {320, 200});  // a lifted finger's last position still counts
    ExpectAt({3.2f, 0, 2});
    EXPECT_EQ(layer->held(), nullptr);
    // The press frame reports both the pick and a hold, the move frame another hold, and the
    // release frame the drop alone.
    EXPECT_EQ(log, (std::vector<std::string>{"pick worker", "hold", "hold", "drop worker"}));

    layer->groundHeight = 2;  // a raised floor
    Pointer(K::PointerDown, {320, 200});
    // The lift is added to the ground height: 2 + 0.5.
    ExpectAt({3.2f, 2.5f, 2});
    Pointer(K::PointerUp, {320, 200});
    ExpectAt({3.2f, 2, 2});
}

TEST_F(DragTest, PressesOnNothingOrStartingOverUiPickNothing) {
    Pointer(K::PointerDown, {500, 500});
    Pointer(K::PointerMove, {100, 100});  // sliding onto the worker does not pick it
    Pointer(K::PointerUp, {100, 100});
    overUi = true;
    Pointer(K::PointerDown, {100, 100});
    EXPECT_TRUE(layer->ignoringPress());
    overUi = false;
    // The pointer is now clear of the UI and 0.1 units from the worker, but the press began over
    // UI and stays ignored until its release.
    Pointer(K::PointerMove, {110, 100});
    Pointer(K::PointerUp, {110, 100});
    EXPECT_TRUE(log.empty());
    ExpectAt({1, 0, 1});
    Pointer(K::PointerDown, {100, 100});
    EXPECT_EQ(log, (std::vector<std::string>{"pick worker", "hold"}));
}

TEST_F(DragTest, SmoothingEasesTowardsTheFingerAndDeactivationDrops) {
    layer->smoothTime = 0.1f;
    Pointer(K::PointerDown, {100, 100});
    Pointer(K::PointerMove, {500, 100});
    float x1 = worker->transform().position().x;
    EXPECT_GT(x1, 1.f);
    // The target is x = 5. One frame of 1/60 s against a smoothing time of 0.1 s covers less than
    // half of the way from 1, so x stays under 3.
    EXPECT_LT(x1, 3.f);
    for (int i = 0; i < 60; ++i) world.Step(1);
    EXPECT_NEAR(worker->transform().position().x, 5, 1e-2);
    EXPECT_NEAR(worker->transform().position().y, 0.5f, 1e-2);
    // No release was sent, so it is the deactivation alone that must end the drag and put the
    // worker on the ground.
    layer->sceneObject().SetActive(false);
    EXPECT_EQ(log.back(), "drop worker");
    EXPECT_NEAR(worker->transform().position().y, 0, 1e-5);
}

TEST_F(DragTest, KeepGrabOffsetHoldsWhereTheFingerTookIt) {
    layer->keepGrabOffset = true;
    Pointer(K::PointerDown, {120, 80});
    ExpectAt({1, 0.5f, 1});
    Pointer(K::PointerMove, {420, 380});
    // The grab was at (1.2, 0.8), off the worker's centre by 0.2 and -0.2. The finger is now at
    // (4.2, 3.8), and taking off the same offset gives (4, 4).
    ExpectAt({4, 0.5f, 4});
}

}  // namespace
