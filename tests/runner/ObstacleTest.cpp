// Obstacle motions: the legs between waypoints (from the origin first), the spin, the swing
// keeping the model's own x and y angles, a type change at run time, and the manager's list.
#include <gtest/gtest.h>

#include <vector>

#include "RunnerTestWorld.h"
#include "platform/tween/Tweens.h"
#include "runner/Obstacle.h"
#include "runner/ObstacleManager.h"

using namespace runnertest;
using namespace Game::Scripts::Play::Obstacles;

namespace {

bool Same(Vector3 a, Vector3 b) { return (a - b).SqrMagnitude() < 1e-6f; }

struct ObstacleWorld : RunnerWorld {
    SceneObject* root = Object("Obstacle", {0, 0, 0});
    SceneObject* model = Object("Model", {0, 0, 0}, &root->transform());
    Obstacle* obstacle = nullptr;

    explicit ObstacleWorld(Obstacle::Type type, std::vector<Vector3> waypoints = {}) {
        root->SetActive(false);  // fields first, as a template sets them
        obstacle = root->AddComponent<Obstacle>();
        obstacle->type = type;
        obstacle->speed = 0.5f;
        obstacle->easeType = Ease::Linear;
        obstacle->model = model;
        obstacle->moving.waypoints = std::move(waypoints);
        root->SetActive(true);
    }
    // The waypoints the model reaches, in order, over `seconds`.
    std::vector<Vector3> Legs(double seconds) {
        std::vector<Vector3> reached;
        Vector3 target = obstacle->currentTargetPosition();
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            world.Step(1);
            if (!Same(obstacle->currentTargetPosition(), target)) {
                reached.push_back(target);
                target = obstacle->currentTargetPosition();
            }
        }
        return reached;
    }
};

TEST(Obstacle, MovingLegsGoToTheOriginFirstThenAroundTheWaypoints) {
    const Vector3 A{2, 0, 0}, B{2, 0, 4}, C{0, 1, 4}, O{0, 0, 0};
    struct Case {
        const char* what;
        std::vector<Vector3> waypoints;
        std::vector<Vector3> legs;
    };
    const Case cases[] = {
        {"three", {A, B, C}, {O, A, B, C, A, B}},
        {"one", {A}, {O}},  // then legs to A again and again (below)
        {"origin among them", {A, O, B}, {O, B, A, O}},
    };
    for (const Case& c : cases) {
        ObstacleWorld w(Obstacle::Type::Moving, c.waypoints);
        w.model->transform().SetLocalPosition({5, 5, 5});
        std::vector<Vector3> legs = w.Legs(0.5 * c.legs.size() + 0.2);
        ASSERT_GE(legs.size(), c.legs.size()) << c.what;
        for (size_t i = 0; i < c.legs.size(); ++i)
            EXPECT_TRUE(Same(legs[i], c.legs[i])) << c.what << " leg " << i;
    }
    // One waypoint: after the origin it keeps making legs to that point and stays on it.
    {
        ObstacleWorld w(Obstacle::Type::Moving, {A});
        w.world.StepSeconds(3);
        EXPECT_TRUE(Same(w.model->transform().localPosition(), A));
        EXPECT_TRUE(Tweens::IsTweening(w.model));
    }
    // Halfway through a leg the model is halfway (linear ease, parent space).
    ObstacleWorld w(Obstacle::Type::Moving, {A});
    w.root->transform().SetPosition({10, 0, 0});
    w.world.StepSeconds(0.5 + 0.25);
    EXPECT_NEAR(w.model->transform().localPosition().x, 1.f, 0.1f);
    EXPECT_NEAR(w.model->transform().position().x, 11.f, 0.1f);
}

TEST(Obstacle, ATypeChangeAtRunTimeStopsTheMoveWhereItIsAndSpinsFromThere) {
    ObstacleWorld w(Obstacle::Type::Moving, {{4, 0, 0}});
    w.model->transform().SetLocalPosition({-4, 0, 0});
    w.world.StepSeconds(0.25);  // halfway to the origin
    w.obstacle->type = Obstacle::Type::Rotating;
    w.obstacle->rotating.angles = Rotating::Angles::Y;
    w.world.Step(1);
    const Vector3 stopped = w.model->transform().localPosition();
    EXPECT_LT(stopped.x, -0.5f);
    w.world.StepSeconds(0.25);
    EXPECT_TRUE(Same(w.model->transform().localPosition(), stopped));
    // Half of the half turn in half its time, about y (either way round is the shortest).
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), w.model->transform().rotation()), 90.f, 8.f);
    EXPECT_NEAR(std::fabs(w.model->transform().up().y), 1.f, 1e-3);
    // Back to fixed: the spin stops where it is.
    w.obstacle->type = Obstacle::Type::Fixed;
    w.world.Step(1);
    const Quaternion held = w.model->transform().rotation();
    w.world.StepSeconds(0.3);
    EXPECT_GT(Quaternion::Dot(held, w.model->transform().rotation()), 0.9999f);
}

TEST(Obstacle, TheSwingSetsOnlyTheZAngleBetweenItsTwoAngles) {
    ObstacleWorld w(Obstacle::Type::Oscillation);
    w.obstacle->oscillation = {-30, 60};
    w.obstacle->speed = 1;                       // a cycle a second
    w.root->transform().SetPosition({3, 2, 0});  // away from the origin: no tilt from it
    w.model->transform().SetEulerAngles({10, 20, 0});
    w.world.Step(1);
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 60; ++i) {
        w.world.Step(1);
        Vector3 e = w.model->transform().eulerAngles();
        EXPECT_NEAR(e.x, 10, 0.05f);
        EXPECT_NEAR(e.y, 20, 0.05f);
        float z = e.z > 180 ? e.z - 360 : e.z;
        lowest = std::min(lowest, z);
        highest = std::max(highest, z);
    }
    EXPECT_NEAR(lowest, -30, 1.f);
    EXPECT_NEAR(highest, 60, 1.f);
}

TEST(ObstacleManager, ListsTheActiveObstaclesAtItsFirstFrame) {
    ObstacleWorld w(Obstacle::Type::Fixed);
    SceneObject* off = w.Object("Off");
    off->AddComponent<Obstacle>();
    off->SetActive(false);
    auto* manager = w.world.CreateObject("ObstacleManager")->AddComponent<ObstacleManager>();
    w.world.Step(1);
    ASSERT_EQ(manager->obstacles.size(), 1u);
    EXPECT_EQ(manager->obstacles[0].Get(), w.obstacle);
}

}  // namespace
