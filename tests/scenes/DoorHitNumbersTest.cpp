// A hit on the door throws its damage off the door and shakes the camera for a moment; the
// camera ends where it stood.
#include <gtest/gtest.h>

#include "game/frame/CurrentLevelManager.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/TextMesh3D.h"
#include "scenes/BalloonScene.h"
#include "scenes/DoorHitNumbers.h"

namespace {

using namespace platform;

int ShownWith(const scenes::DoorHitNumbers& n, const std::string& text) {
    int count = 0;
    for (const auto& t : n.texts)
        if (t && t->sceneObject().activeSelf() && t->text == text) ++count;
    return count;
}

TEST(DoorHitNumbers, EachHitThrowsItsDamageAndTheCameraComesBack) {
    World w;
    w.RegisterScene("Balloon", scenes::BuildBalloonScene);
    w.LoadScene("Balloon");
    w.StepSeconds(1);
    auto* numbers = w.FindObjectOfType<scenes::DoorHitNumbers>();
    ASSERT_NE(numbers, nullptr);
    const Vector3 eye = Camera::main()->transform().position();
    auto* hub = Game::Scripts::CurrentLevelManager::Instance();
    hub->OnDoorHealthChanged(57);
    hub->OnDoorHealthChanged(0);  // a hit of nothing throws nothing
    w.Step(2);
    EXPECT_EQ(ShownWith(*numbers, "-57"), 1);
    EXPECT_EQ(numbers->hitsShown(), 1);
    EXPECT_GT(Vector3::Distance(Camera::main()->transform().position(), eye), 1e-4f) << "it shakes";
    const float startY = numbers->texts[0]->transform().position().y;
    w.StepSeconds(0.4);
    EXPECT_GT(numbers->texts[0]->transform().position().y, startY + 0.5f) << "it flies off";
    w.StepSeconds(0.8);
    EXPECT_EQ(ShownWith(*numbers, "-57"), 0);
    w.Step(1);
    EXPECT_LT(Vector3::Distance(Camera::main()->transform().position(), eye), 1e-5f);
}

}  // namespace
