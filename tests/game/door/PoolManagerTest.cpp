// Pools lend their copies in strict rotation by name.
#include <gtest/gtest.h>

#include "game/door/PoolManager.h"
#include "platform/core/Log.h"

using namespace platform;
using Game::Scripts::PoolingItems;
using Game::Scripts::PoolManager;

namespace {

// Gives pools of empty objects whose name tells which definition they were copied from. The tests
// fill the lists first and then step one frame, since that frame builds the pools. After that they
// check the order of lending, the parents of the copies and the null returned for an unknown name.
Template Named(const std::string& name) {
    return Template{name, [](SceneObject&) {}};
}

TEST(PoolManager, RotationUnknownNamesAndTheLaterDefinitionServes) {
    World w;
    PoolManager* pm = w.CreateObject("Pools")->AddComponent<PoolManager>();
    pm->listOfPoolingItems = {
        {"Gold", 3, Named("coin")}, {"Confetti", 1, Named("first")}, {"Confetti", 2, Named("second")}};
    LogCapture log;
    EXPECT_EQ(pm->GetPooledObject("Gold"), nullptr);  // before the first frame there are no pools
    EXPECT_EQ(log.Count("WrongString"), 1);
    w.Step(1);
    SceneObject* got[4];
    for (auto& g : got) g = pm->GetPooledObject("Gold");
    EXPECT_NE(got[0], got[1]);
    EXPECT_NE(got[1], got[2]);
    EXPECT_EQ(got[3], got[0]);  // the fourth request takes the first again
    EXPECT_TRUE(got[0]->activeSelf());
    EXPECT_EQ(got[0]->parent(), &pm->sceneObject());
    // Three requests go once round the pool of two, so a copy of the earlier definition mixed into
    // the rotation would show up.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pm->GetPooledObject("Confetti")->name(), "second");
    EXPECT_EQ(pm->GetPooledObject("gold"), nullptr);  // exact, case-sensitive
    // One miss came before the first frame and one from the wrong case.
    EXPECT_EQ(log.Count("WrongString"), 2);
    EXPECT_FALSE(log.Contains(LogLevel::Error, "WrongString"));
}

TEST(PoolManager, CopiesStartInactiveUnderTheirContainers) {
    World w;
    SceneObject* canvas = w.CreateObject("Canvas");
    PoolManager* pm = w.CreateObject("Pools")->AddComponent<PoolManager>();
    // The canvas must be set before the step that creates the copies under it.
    pm->UItr = canvas;
    pm->listOfUIPoolingItems = {{"MoneyImage", 2, Named("img")}};
    w.Step(1);
    ASSERT_EQ(canvas->children().size(), 2u);
    for (auto& c : canvas->children()) EXPECT_FALSE(c->activeSelf());
    EXPECT_EQ(pm->GetPooledUIObject("MoneyImage")->parent(), canvas);
    EXPECT_EQ(pm->GetPooledObject("MoneyImage"), nullptr);  // families are separate
}

}  // namespace
