// Dragging and dropping workers: merges, refusals that send a worker back, the nearest-platform
// rule with its bound and its ties, pumping on pumping platforms only, and the lock overlay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/balloons/BalloonTestSupport.h"

namespace balloon_test {
namespace {

struct DropCase {
    const char* name;
    std::vector<int> before;  // level per platform, -1 empty (platform 3 locked)
    int from;                 // the platform of the dragged worker
    Vector3 to;               // where it is let go
    std::vector<int> after;
    bool merged;
    bool refused;  // sent back to where it was picked up
};

class Drops : public ::testing::TestWithParam<DropCase> {};

TEST_P(Drops, LandMergeOrGoBack) {
    const DropCase c = GetParam();
    BalloonRig rig;
    rig.Start();
    std::vector<WorkerMovementController*> on(c.before.size(), nullptr);
    for (size_t i = 0; i < c.before.size(); ++i)
        if (c.before[i] >= 0) on[i] = rig.Place(static_cast<int>(i), c.before[i]);
    ASSERT_EQ(rig.Levels(), c.before);
    const int workers = rig.ActiveWorkers();
    WorkerMovementController& dragged = *on[static_cast<size_t>(c.from)];
    rig.Drag(dragged, c.to);
    EXPECT_EQ(rig.Levels(), c.after);
    EXPECT_EQ(rig.ActiveWorkers(), c.merged ? workers - 1 : workers);
    // Wherever it ended, it stands on its platform's place.
    int ended = -1;
    for (size_t i = 0; i < rig.grid->gridTransforms.size(); ++i)
        if (rig.grid->gridTransforms[i].platformWorkerMergeController.Get() ==
            dragged.workerMergeController.Get())
            ended = static_cast<int>(i);
    ASSERT_GE(ended, 0);
    const Vector3 place = rig.places[static_cast<size_t>(ended)]->transform().position();
    EXPECT_NEAR(dragged.transform().position().x, place.x, 1e-4f);
    EXPECT_NEAR(dragged.transform().position().z, place.z, 1e-4f);
    EXPECT_EQ(dragged.returnToPlace, c.refused);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Drops,
    ::testing::Values(
        DropCase{"FreePlatformIsTaken", {0, -1, -1, -1}, 0, {-1.8f, 1, 0.2f}, {-1, 0, -1, -1}, false, false},
        DropCase{"SameLevelsMergeOnTheTarget", {1, 1, -1, -1}, 0, {-2, 1, 0}, {-1, 2, -1, -1}, true, false},
        DropCase{"HighestLevelIsSentBack", {2, 2, -1, -1}, 0, {-2, 1, 0}, {2, 2, -1, -1}, false, true},
        DropCase{"OtherLevelIsSentBack", {0, 1, -1, -1}, 0, {-2, 1, 0}, {0, 1, -1, -1}, false, true},
        DropCase{
            "LockedPlatformSendsBack", {-1, 0, -1, -1}, 1, {0.2f, 1, 2.8f}, {-1, 0, -1, -1}, false, true},
        DropCase{"NextToItsOwnPlatformItStays",
                 {-1, 0, -1, -1},
                 1,
                 {-1.5f, 1, 0.3f},
                 {-1, 0, -1, -1},
                 false,
                 false},
        DropCase{"ThousandAwayFindsNothingAndGoesBack",
                 {0, -1, -1, -1},
                 0,
                 {0, 1, 2000},
                 {0, -1, -1, -1},
                 false,
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WorkerMovement, EquallyNearPlatformsGoToTheEarlierOne) {
    // Platforms 1 and 2 are both exactly 2 from the middle.
    BalloonRig rig;
    rig.Start();
    WorkerMovementController* w = rig.Place(0, 0);
    rig.Drag(*w, {0, 1, 0});
    EXPECT_EQ(rig.Levels(), (std::vector<int>{-1, 0, -1, -1}));
    // With the earlier one taken by another level, the tie still picks it and the drop is refused.
    WorkerMovementController* other = rig.Place(0, 1);
    rig.Drag(*other, {0, 1, 0});
    EXPECT_EQ(rig.Levels(), (std::vector<int>{1, 0, -1, -1}));
    EXPECT_TRUE(other->returnToPlace);
}

TEST(WorkerMovement, PlatformsAThousandAwayAreNeverFound) {
    BalloonRig rig({{{0, 1, 1000}, false, 1, false}, {{0, 1, 999}, false, 1, false}});
    rig.Start();
    WorkerMovementController* w = rig.Place(1, 0);
    ASSERT_EQ(rig.Levels(), (std::vector<int>{-1, 0}));
    // From the origin platform 0 is exactly 1000 away: not nearer than the bound.
    rig.Drag(*w, {0, 1, 0});
    EXPECT_EQ(rig.Levels(), (std::vector<int>{-1, 0}));
    EXPECT_EQ(w->choosenPlatform, 1);
}

TEST(WorkerMovement, PumpsOnAPumpingPlatformAndRestsOnABench) {
    BalloonRig rig;
    rig.Start();
    WorkerMovementController* w = rig.Place(0, 0);
    WorkerController& level0 = *w->workerMergeController->workerControllers[0];
    EXPECT_FALSE(level0.hoseObject->activeSelf());
    EXPECT_TRUE(w->dontLook);
    rig.Drag(*w, {-2, 1, 0});
    EXPECT_TRUE(level0.hoseObject->activeSelf());
    EXPECT_FALSE(w->dontLook);
    EXPECT_FLOAT_EQ(rig.spawner->infilateCurrentSpeed, 1 + 1);
    EXPECT_FLOAT_EQ(rig.spawner->multiplierCount, 100);
    // The hose pulses once a second with no upgrades.
    HoseAnimatorController& hose = *level0.hoseAnimatorController;
    const int pulses = hose.pulses;
    rig.w.StepSeconds(2.05);
    EXPECT_EQ(hose.pulses, pulses + 2);
    // Picked up it stops; put back it resumes.
    w->SelectTheWorker();
    EXPECT_FALSE(level0.hoseObject->activeSelf());
    rig.w.StepSeconds(1.5);
    EXPECT_EQ(hose.pulses, pulses + 2);
    w->ConfigureToTheGround();
    rig.w.StepSeconds(1.3);
    EXPECT_TRUE(level0.hoseObject->activeSelf());
    EXPECT_EQ(hose.pulses, pulses + 3);
}

TEST(WorkerMovement, MergedWorkerShowsTheNextModelWithItsPoints) {
    BalloonRig rig;
    rig.Start();
    WorkerMovementController* a = rig.Place(0, 1);
    WorkerMovementController* b = rig.Place(1, 1);
    platform::Ref<platform::SceneObject> merged(&b->sceneObject());
    rig.Drag(*a, {-2, 1, 0});
    WorkerMergeController& m = *a->workerMergeController;
    EXPECT_EQ(m.mergeIndex, 2);
    EXPECT_EQ(m.mergePoint, 4);
    EXPECT_TRUE(m.mergeWorkerLevels[2]->activeSelf());
    EXPECT_FALSE(m.mergeWorkerLevels[1]->activeSelf());
    EXPECT_FALSE(merged);  // the merged-away worker is gone, not left inactive
    EXPECT_FALSE(rig.grid->gridTransforms[0].isFull);
    EXPECT_FLOAT_EQ(rig.spawner->infilateCurrentSpeed, 1 + 4);
}

}  // namespace
}  // namespace balloon_test
