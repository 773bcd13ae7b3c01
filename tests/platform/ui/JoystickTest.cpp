// The on-screen joystick: axes from keys and from dragging its handle, and look-up by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestScene.h"
#include "platform/ui/Joystick.h"

using namespace platform;
using uitest::UiScene;

namespace {

struct JoystickScene : UiScene {
    Joystick* stick;
    JoystickScene() {
        // 400 units wide: a 100-pixel radius around (270, 280).
        stick = Box(Root(), "Movement", {0, -400}, {400, 400})->sceneObject().AddComponent<Joystick>();
    }
};

TEST(Joystick, ArrowKeysAndWasdDriveTheAxes) {
    struct Case {
        std::vector<std::string> keys;
        float h, v;
    };
    const float d = 0.70710678f;
    const std::vector<Case> cases = {
        {{"Right"}, 1, 0},         {{"a"}, -1, 0},      {{"W"}, 0, 1},
        {{"Down"}, 0, -1},         {{"Up", "D"}, d, d}, {{"Left", "S"}, -d, -d},
        {{"Left", "Right"}, 0, 0}, {{}, 0, 0},
    };
    for (const Case& c : cases) {
        JoystickScene ui;
        for (const std::string& k : c.keys) ui.Key(InputEvent::Kind::KeyDown, k);
        ui.world.Step(1);
        std::string what = c.keys.empty() ? "no keys" : c.keys[0];
        EXPECT_NEAR(ui.stick->Horizontal(), c.h, 1e-5) << what;
        EXPECT_NEAR(ui.stick->Vertical(), c.v, 1e-5) << what;
        for (const std::string& k : c.keys) ui.Key(InputEvent::Kind::KeyUp, k);
        ui.world.Step(1);
        EXPECT_EQ(ui.stick->Direction(), Vector2{}) << what;
    }
}

TEST(Joystick, DraggingTheHandleGivesAxesClampedToTheRim) {
    JoystickScene ui;
    Vector2 centre = UiScene::Centre(*ui.stick);
    ui.Down(centre + Vector2{50, 0});
    ui.world.Step(1);
    EXPECT_NEAR(ui.stick->Horizontal(), 0.5f, 1e-4);
    EXPECT_NEAR(ui.stick->Vertical(), 0, 1e-4);
    RectTransform* handle = ui.stick->handle.Get();
    EXPECT_NEAR(handle->ScreenCenter().x, centre.x + 50, 1e-3);

    ui.Key(InputEvent::Kind::KeyDown, "Left");  // the finger wins while it holds the stick
    ui.Move(centre + Vector2{0, 300});
    ui.world.Step(1);
    EXPECT_NEAR(ui.stick->Horizontal(), 0, 1e-4);
    EXPECT_NEAR(ui.stick->Vertical(), 1, 1e-4);
    EXPECT_NEAR(handle->ScreenCenter().y, centre.y + 100, 1e-3);

    ui.Up(centre + Vector2{0, 300});
    ui.Key(InputEvent::Kind::KeyUp, "Left");
    ui.world.Step(1);
    EXPECT_EQ(ui.stick->Direction(), Vector2{});
    EXPECT_NEAR(handle->ScreenCenter().x, centre.x, 1e-3);
}

TEST(Joystick, AFloatingStickCentresWhereTheFingerLandsAnywhereInItsArea) {
    UiScene ui;
    // The lower half of a 540x960 screen (canvas 1080x1920: two units a pixel).
    RectTransform* area = ui.Element(ui.Root(), "Movement", {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Joystick* stick = nullptr;
    {
        // Fields before creation, the way a template sets them.
        SceneObject& o = area->sceneObject();
        o.SetActive(false);
        stick = o.AddComponent<Joystick>();
        stick->floating = true;
        stick->floatingRadius = 100;  // 50 pixels
        o.SetActive(true);
    }
    RectTransform* base = stick->background.Get();
    ASSERT_NE(base, nullptr);
    EXPECT_FALSE(base->sceneObject().activeSelf());  // hidden until pressed

    struct Case {
        Vector2 press, drag;
        float h, v;
    };
    const Case cases[] = {
        {{100, 100}, {125, 100}, 0.5f, 0},     // half a radius right of the landing point
        {{450, 380}, {450, 330}, 0, -1},       // a full radius down, near the top edge of the area
        {{270, 200}, {270 + 300, 200}, 1, 0},  // far past the rim: clamped to 1
    };
    for (const Case& c : cases) {
        ui.Down(c.press);
        ui.world.Step(1);
        EXPECT_TRUE(base->sceneObject().activeSelf());
        EXPECT_NEAR(base->ScreenCenter().x, c.press.x, 1e-3);
        EXPECT_NEAR(base->ScreenCenter().y, c.press.y, 1e-3);
        EXPECT_NEAR(stick->Horizontal(), 0, 1e-4);  // landing is the centre
        ui.Move(c.drag);
        ui.world.Step(1);
        EXPECT_NEAR(stick->Horizontal(), c.h, 1e-4) << c.press.x;
        EXPECT_NEAR(stick->Vertical(), c.v, 1e-4) << c.press.x;
        ui.Up(c.drag);
        ui.world.Step(1);
        EXPECT_EQ(stick->Direction(), Vector2{});
        EXPECT_FALSE(base->sceneObject().activeSelf());
    }
    // A press on the upper half is not the stick's.
    ui.Down({270, 800});
    ui.Move({370, 800});
    ui.world.Step(2);
    EXPECT_EQ(stick->Direction(), Vector2{});
    ui.Up({370, 800});
    ui.world.Step(1);
}

TEST(Joystick, FoundByItsRegisteredNameWhileActive) {
    JoystickScene ui;
    EXPECT_EQ(Joystick::Find("Movement"), ui.stick);
    ui.stick->joystickName = "Steer";
    EXPECT_EQ(Joystick::Find("Movement"), nullptr);
    EXPECT_EQ(Joystick::Find("Steer"), ui.stick);
    ui.Key(InputEvent::Kind::KeyDown, "Right");
    ui.world.Step(1);
    ui.stick->SetEnabled(false);
    EXPECT_EQ(Joystick::Find("Steer"), nullptr);
    EXPECT_EQ(ui.stick->Horizontal(), 0);
}

}  // namespace
