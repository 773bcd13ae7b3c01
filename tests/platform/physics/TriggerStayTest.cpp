// Trigger stay: a body walked into a trigger area hears enter, then stay every physics step while
// it is inside, then exit; nothing lasts after the exit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsScene.h"

using namespace platform;

namespace {
struct StayCounter : Behaviour {
    std::vector<std::string>* log = nullptr;
    int stays = 0;
    void OnTriggerEnter(Collider& other) override { log->push_back("enter " + other.name()); }
    void OnTriggerStay(Collider&) override { ++stays; }
    void OnTriggerExit(Collider& other) override {
        log->push_back("exit " + other.name() + " after " + std::to_string(stays) + " stays");
    }
};
}  // namespace

TEST(TriggerStay, ComesEveryStepBetweenEnterAndExitForAWalkingBody) {
    std::vector<std::string> log;
    World world(test::StepFrames());  // one frame is one physics step
    SceneObject* area = world.CreateObject("area");
    auto* box = area->AddComponent<BoxCollider>();
    box->SetSize({2, 2, 2});
    box->SetTrigger(true);
    auto* counter = area->AddComponent<StayCounter>();
    counter->log = &log;
    SceneObject* walker = world.CreateObject("walker");
    walker->transform().SetPosition({-5, 0, 0});
    walker->AddComponent<SphereCollider>()->SetRadius(0.25f);
    walker->AddComponent<Rigidbody>()->SetKinematic(true);
    world.Step(2);
    walker->transform().SetPosition({0, 0, 0});  // in
    world.Step(1);                               // the step that reports the enter
    EXPECT_EQ(log, (std::vector<std::string>{"enter walker"}));
    world.Step(10);
    EXPECT_EQ(counter->stays, 10);
    walker->transform().SetPosition({5, 0, 0});  // out
    world.Step(5);
    EXPECT_EQ(log, (std::vector<std::string>{"enter walker", "exit walker after 10 stays"}));
    EXPECT_EQ(counter->stays, 10);
}
