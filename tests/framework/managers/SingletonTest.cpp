// Single instances: registration, duplicates removed at once, found or made on demand.
#include <gtest/gtest.h>

#include "framework/managers/Singleton.h"

using namespace platform;

namespace {

// Checks how a manager type gains, keeps and loses its single instance within a World. TestManager
// counts its creation work, which reveals whether a duplicate ever ran it, and LocalManager opts
// out of surviving scene changes. The tests go through Instance(), which makes a manager when
// there is none, or Existing(), which does not, and use Ref handles to see whether an object is
// gone.
struct TestManager : VorletGame::Utilities::Singleton<TestManager> {
    int value = 0;
    int created = 0;  // of this instance's own creation work
    // Shared by all instances and tests in the process, so a test resets it before relying on it.
    static inline int createdTotal = 0;

protected:
    void OnInstanceCreate() override {
        ++created;
        ++createdTotal;
    }
};
struct LocalManager : VorletGame::Utilities::Singleton<LocalManager> {
    LocalManager() { dontDestroy = false; }
};

TEST(Singleton, DuplicateIsGoneWithinTheFrameAndTheFirstStays) {
    World w;
    auto* first = w.CreateObject("first")->AddComponent<TestManager>();
    first->value = 7;
    SceneObject* second = w.CreateObject("second");
    // Reads as false once the object is destroyed, where the raw pointer would dangle.
    Ref<SceneObject> r(second);
    // Reset after the first instance was made, so anything counted from here on belongs to the
    // duplicate.
    TestManager::createdTotal = 0;
    second->AddComponent<TestManager>();
    EXPECT_FALSE(r);                          // removed inside the call, not at the end of the frame
    EXPECT_EQ(TestManager::createdTotal, 0);  // the duplicate's creation work never ran
    EXPECT_EQ(TestManager::Instance(), first);
    EXPECT_EQ(TestManager::Instance()->value, 7);
    EXPECT_EQ(first->created, 1);
}

TEST(Singleton, AbsentManagerIsMadeOnceAndNamedAfterItsType) {
    World w;
    TestManager* made = TestManager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->sceneObject().name(), "TestManager");
    EXPECT_EQ(TestManager::Instance(), made);
    EXPECT_TRUE(w.IsDontDestroyOnLoad(&made->sceneObject()));
}

TEST(Singleton, ADestroyedInstanceCountsAsNoneAndAFreshWorldStartsClean) {
    {
        World w;
        TestManager* a = TestManager::Instance();
        // Destroyed on the spot, so the next Instance() call has to notice the loss and make a new
        // one.
        w.DestroyNow(&a->sceneObject());
        TestManager* b = TestManager::Instance();
        EXPECT_NE(b, nullptr);
        EXPECT_EQ(w.FindObjectsOfType<TestManager>().size(), 1u);
    }
    World w2;
    EXPECT_EQ(TestManager::Existing(), nullptr);  // the old world's instance reads as none
}

TEST(Singleton, ManagerNotKeptIsLostWithItsSceneAndTheNextSceneCopyServes) {
    World w;
    w.RegisterScene("Next", [](World& world) { world.CreateObject("copy")->AddComponent<LocalManager>(); });
    LocalManager* first = LocalManager::Instance();
    Ref<LocalManager> rf(first);
    w.LoadScene("Next");
    w.Step(1);
    EXPECT_FALSE(rf);
    ASSERT_NE(LocalManager::Instance(), nullptr);
    // The name tells the scene's copy from a manager made on demand, which would be named after
    // its type.
    EXPECT_EQ(LocalManager::Instance()->sceneObject().name(), "copy");
}

}  // namespace
