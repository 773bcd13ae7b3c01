// Dragging and dropping workers: merges, refusals that send a worker back, the nearest-platform
// rule with its bound and its ties, pumping on pumping platforms only, and the lock overlay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/balloons/BalloonTestSupport.h"
#include "game/balloons/WorkerPicker.h"
#include "platform/render/Camera.h"

namespace balloon_test {
namespace {

struct DropCase {
    const char* name;
    std::vector<int> before;  // level per platform, -1 empty (platform 3 locked)
    int from;                 // the platform of the dragged worker
    Vector3 to;               // where it is let go
    std::vector<int> after;
    bool merged;
    bool refused;                          // sent back to where it was picked up
    WorkerMovementController::Drop shown;  // what the held worker's target read just before
};

using Drop = WorkerMovementController::Drop;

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
    // Held over the drop point, the target tells what letting go will do.
    dragged.SelectTheWorker();
    dragged.transform().SetPosition(c.to);
    dragged.SelectUpdate();
    EXPECT_EQ(dragged.PreviewDrop().drop, c.shown);
    dragged.ConfigureToTheGround();
    rig.Settle();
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
        DropCase{"FreePlatformIsTaken",
                 {0, -1, -1, -1},
                 0,
                 {-1.8f, 1, 0.2f},
                 {-1, 0, -1, -1},
                 false,
                 false,
                 Drop::Take},
        DropCase{"SameLevelsMergeOnTheTarget",
                 {1, 1, -1, -1},
                 0,
                 {-2, 1, 0},
                 {-1, 2, -1, -1},
                 true,
                 false,
                 Drop::Merge},
        DropCase{"HighestLevelIsSentBack",
                 {2, 2, -1, -1},
                 0,
                 {-2, 1, 0},
                 {2, 2, -1, -1},
                 false,
                 true,
                 Drop::Refuse},
        DropCase{
            "OtherLevelIsSentBack", {0, 1, -1, -1}, 0, {-2, 1, 0}, {0, 1, -1, -1}, false, true, Drop::Refuse},
        DropCase{"LockedPlatformSendsBack",
                 {-1, 0, -1, -1},
                 1,
                 {0.2f, 1, 2.8f},
                 {-1, 0, -1, -1},
                 false,
                 true,
                 Drop::Refuse},
        DropCase{"NextToItsOwnPlatformItStays",
                 {-1, 0, -1, -1},
                 1,
                 {-1.5f, 1, 0.3f},
                 {-1, 0, -1, -1},
                 false,
                 false,
                 Drop::Stay},
        DropCase{"ThousandAwayFindsNothingAndGoesBack",
                 {0, -1, -1, -1},
                 0,
                 {0, 1, 2000},
                 {0, -1, -1, -1},
                 false,
                 false,
                 Drop::Stay}),
    [](const auto& info) { return std::string(info.param.name); });

// The camera looks over the bench at the pumping platforms, as the game's does.
Camera* LookOver(BalloonRig& rig) {
    SceneObject* cam = rig.w.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    const Vector3 eye{0, 8, -12};
    cam->transform().SetPositionAndRotation(eye, Quaternion::LookRotation(Vector3{0, 1, 0} - eye));
    return cam->AddComponent<Camera>();
}

// Where a held worker is when the finger is over the body of the worker standing on `platform`:
// on the line of sight to that body, `along` of the way from the eye.
Vector3 HeldInFrontOf(BalloonRig& rig, int platform, float along) {
    const Vector3 eye = Camera::main()->transform().position();
    const Vector3 body = rig.places[static_cast<size_t>(platform)]->transform().position() +
                         Vector3{0, WorkerPicker::kWorkerPickHeight, 0};
    return eye + (body - eye) * along - Vector3{0, WorkerPicker::kWorkerPickHeight, 0};
}

struct BodyDropCase {
    const char* name;
    std::vector<int> before;
    std::vector<int> after;
    Drop shown;
};

class DropsOnABody : public ::testing::TestWithParam<BodyDropCase> {};

// The worker from the bench is let go over the body of the worker on platform 1, well nearer its
// own bench than platform 1: the drop counts as on platform 1.
TEST_P(DropsOnABody, CountLikeTheirPlatform) {
    const BodyDropCase c = GetParam();
    BalloonRig rig;
    LookOver(rig);
    rig.Start();
    std::vector<WorkerMovementController*> on(c.before.size(), nullptr);
    for (size_t i = 0; i < c.before.size(); ++i)
        if (c.before[i] >= 0) on[i] = rig.Place(static_cast<int>(i), c.before[i]);
    WorkerMovementController& dragged = *on[0];
    const Vector3 at = HeldInFrontOf(rig, 1, 0.75f);
    ASSERT_LT(Vector3::Distance(at, rig.places[0]->transform().position()),
              Vector3::Distance(at, rig.places[1]->transform().position()));
    dragged.SelectTheWorker();
    dragged.transform().SetPosition(at);
    dragged.SelectUpdate();
    const WorkerMovementController::DropPreview preview = dragged.PreviewDrop();
    EXPECT_EQ(preview.platform, 1);
    EXPECT_EQ(preview.drop, c.shown);
    dragged.ConfigureToTheGround();
    rig.Settle();
    EXPECT_EQ(rig.Levels(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DropsOnABody,
    ::testing::Values(BodyDropCase{"SameLevelMerges", {1, 1, -1, -1}, {-1, 2, -1, -1}, Drop::Merge},
                      BodyDropCase{"OtherLevelGoesBack", {0, 1, -1, -1}, {0, 1, -1, -1}, Drop::Refuse}),
    [](const auto& info) { return std::string(info.param.name); });

// Placed by the game (bought, or rebuilt from the file), a worker takes its nearest platform even
// when another worker stands in the line of sight.
TEST(WorkerMovement, AWorkerPlacedByTheGameDoesNotAim) {
    BalloonRig rig;
    LookOver(rig);
    rig.Start();
    rig.Place(1, 0);
    SceneObject* in = rig.w.CreateObject("InFront");
    in->transform().SetPosition(HeldInFrontOf(rig, 1, 0.75f));
    rig.workers->CreateWorker(*in, 0);
    rig.Settle();
    EXPECT_EQ(rig.Levels(), (std::vector<int>{0, 0, -1, -1}));
}

// Picked up while still on its way (its move takes a moment), a worker is nearer another
// platform than its own: it must not take that platform's worker's place in the layout.
TEST(WorkerMovement, AWorkerPickedUpOnItsWayKeepsItsOwnPlatform) {
    BalloonRig rig;
    rig.Start();
    WorkerMovementController* walking = rig.Place(0, 0);
    rig.Place(1, 1);
    walking->transform().SetPosition(rig.places[1]->transform().position() + Vector3{0.1f, 0, 0});
    rig.Drag(*walking, rig.places[0]->transform().position());
    EXPECT_EQ(rig.Levels(), (std::vector<int>{0, 1, -1, -1}));
    EXPECT_EQ(rig.ActiveWorkers(), 2);
}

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
