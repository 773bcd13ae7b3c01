// The balloon scene's own content at work: the committed first-worker script in the real scene,
// the soft-body flying balloon in real physics, and the platform tags tapped through the drag
// layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/balloons/BalloonTestSupport.h"
#include "game/balloons/WorkerPicker.h"
#include "platform/input/DragLayer.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "scenes/BalloonContent.h"
#include "scenes/BalloonScene.h"
#include "scenes/DoorContent.h"
#include "scenes/DropHighlight.h"
#include "scenes/WorkerLevelLabel.h"

namespace balloon_test {
namespace {

ScriptedInput Script(const std::string& text) {
    std::string error;
    auto script = ScriptedInput::Parse(text, "script", &error);
    EXPECT_TRUE(script) << error;
    return script ? std::move(*script) : ScriptedInput();
}

std::string CommittedScript(const char* name) {
    std::ifstream in(std::string(BD_SOURCE_DIR) + "/tests/scripts/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct SceneRun {
    TempFolder folder;
    World w;
    explicit SceneRun(const std::string& script) {
        w.System<StorageSystem>().Open(folder.Path());
        w.System<InputSystem>().Play(Script(script));
        w.RegisterScene("Balloon", scenes::BuildBalloonScene);
        w.LoadScene("Balloon");
    }
    std::string Cell() const { return ReadText(folder.Path() / "cell.json"); }
};

TEST(BalloonScene, TheFirstWorkerScriptCutsABalloonWithinHalfAMinute) {
    SceneRun run(CommittedScript("first-worker.txt"));
    double firstCut = -1;
    for (int f = 0; f < 60 * 36 && firstCut < 0; ++f) {
        run.w.Step(1);
        SpawnManager* s = SpawnManager::Existing();
        if (s && s->baloonsCut > 0) firstCut = run.w.time().time;
    }
    ASSERT_GT(firstCut, 0);
    EXPECT_LT(firstCut, 31.0);
    PlatformManager& grid = *PlatformManager::Existing();
    ASSERT_EQ(grid.gridTransforms.size(), 9u);
    EXPECT_TRUE(grid.gridTransforms[3].isFull);
    const std::string cell = run.Cell();
    EXPECT_NE(
        cell.find(
            R"({"isLocked":false,"isFull":true,"workerLevel":0,"v3Worker":{"x":-1.9,"y":1.0,"z":-2.3}})"),
        std::string::npos)
        << cell;
    auto* menu = VorletGame::Managers::MenuManager::Existing();
    EXPECT_EQ(Pref("Money"), menu->GamePanel()->moneyIndex);
    EXPECT_EQ(menu->GamePanel()->moneyText->text, "$" + std::to_string(menu->GamePanel()->moneyIndex));
}

TEST(BalloonScene, TheDefaultLayoutLocksFourPumpingPlatformsAndHoldsNoWorker) {
    SceneRun run("");
    run.w.Step(3);
    PlatformManager& grid = *PlatformManager::Existing();
    int merge = 0, locked = 0;
    for (const PlatformPositioner& p : grid.gridTransforms) {
        merge += p.isMergePlatform;
        locked += p.isLocked;
        EXPECT_FALSE(p.isMergePlatform && p.isLocked);
        EXPECT_EQ(p.platformTr->activeSelf(), p.isLocked);  // a lock overlay shows on each locked one
        EXPECT_GT(p.multiplierCount, 0);
    }
    EXPECT_EQ(merge, 3);
    EXPECT_EQ(locked, 4);
    EXPECT_TRUE(run.w.FindObjectsOfType<WorkerMergeController>().empty());
    EXPECT_EQ(run.Cell(), JsonSave::ToText(scenes::DefaultLayout()));
}

TEST(BalloonScene, WorkerTemplateHasADistinctModelPerLevelInBothPumpingForms) {
    World w;
    SceneObject* worker = w.Instantiate(scenes::WorkerTemplate());
    auto* merge = worker->GetComponent<WorkerMergeController>();
    ASSERT_GE(merge->mergeWorkerLevels.size(), 6u);
    ASSERT_EQ(merge->workerControllers.size(), merge->mergeWorkerLevels.size());
    ASSERT_EQ(merge->mergePoints.size(), merge->mergeWorkerLevels.size());
    int animated = 0;
    for (size_t i = 0; i < merge->workerControllers.size(); ++i) {
        WorkerController& c = *merge->workerControllers[i];
        EXPECT_GT(merge->mergePoints[i], i == 0 ? 0 : merge->mergePoints[i - 1]) << i;
        EXPECT_GE(c.hoseAnimatorController->hoseBones.size(), 3u);
        if (c.hasAnim) {
            ++animated;
            EXPECT_EQ(c.animators.size(), 1u);
        }
    }
    EXPECT_GT(animated, 0);
    EXPECT_LT(animated, static_cast<int>(merge->workerControllers.size()));
    merge->MergeCreate(4);
    int shown = 0;
    for (auto& m : merge->mergeWorkerLevels) shown += m->activeSelf();
    EXPECT_EQ(shown, 1);
}

// The real flying balloon rises from the spawn point under its lift, meets a door slab above it
// and deals its value once, however long it stays pressed there.
TEST(BalloonScene, FlyingBalloonRisesIntoTheDoorAndDealsItsValueOnce) {
    World w;
    scenes::SetDoorLayerCollisions(w.System<PhysicsWorld>().settings());
    CurrentLevelManager* hub = w.CreateObject("Hub")->AddComponent<CurrentLevelManager>();
    hub->doorObject = Template{"Door", [](SceneObject&) {}};
    std::vector<int> hits;
    hub->OnDoorHealthChangedAction.Subscribe(&hits, 0, [&hits](int d) { hits.push_back(d); });
    SceneObject* slab = w.CreateObject("Slab");
    slab->SetLayer(Baloon::kDoorLayer);
    slab->transform().SetPosition({0, 6.5f, 0});
    slab->AddComponent<BoxCollider>()->SetSize({4, 1, 1});
    slab->AddComponent<Rigidbody>()->SetKinematic(true);
    SceneObject* flying =
        w.Instantiate(scenes::FlyingBaloonTemplate(), scenes::kSpawnPoint, Quaternion::Identity());
    flying->transform().SetLocalScale({5, 5, 5});
    Baloon* baloon = flying->GetComponentInChildren<Baloon>();
    baloon->baloonIndex = 57;
    w.StepSeconds(1.5);
    // The parts are jointed into a chain, each to the next, the last one free.
    auto joints = flying->GetComponentsInChildren<ConfigurableJoint>();
    ASSERT_EQ(joints.size(), baloon->goParts.size());
    EXPECT_EQ(joints.back()->connectedBody(), nullptr);
    EXPECT_NE(joints.front()->connectedBody(), nullptr);
    EXPECT_EQ(flying->layer(), Baloon::kBaloonLayer);
    Ref<SceneObject> alive(flying);
    // It pops where it hits, under the slab, and is gone a moment later.
    bool poppedBelow = false;
    for (int f = 0; f < 60 * 4 && alive; ++f) {
        w.Step(1);
        if (alive && baloon->popped() && !poppedBelow) {
            poppedBelow = baloon->transform().position().y < 6.5f;
            EXPECT_TRUE(baloon->onceTrigger);
            EXPECT_TRUE(baloon->popBurst->isPlaying());
            for (auto& hidden : baloon->popHides) EXPECT_FALSE(hidden->activeSelf()) << hidden->name();
        }
    }
    EXPECT_EQ(hits, (std::vector<int>{57}));
    EXPECT_TRUE(poppedBelow);
    EXPECT_FALSE(alive) << "removed after its pop";
}

// The burst on the door takes the colour of the look the balloon showed, and its flash opens and is
// gone again well before the balloon is removed.
class BalloonPopLook : public ::testing::TestWithParam<int> {};

TEST_P(BalloonPopLook, ShredsTakeTheShownLooksColourAndTheFlashComesAndGoes) {
    World w;
    scenes::SetDoorLayerCollisions(w.System<PhysicsWorld>().settings());
    CurrentLevelManager* hub = w.CreateObject("Hub")->AddComponent<CurrentLevelManager>();
    hub->doorObject = Template{"Door", [](SceneObject&) {}};
    PlayerPrefs::SetInt("BaloonIndex", GetParam());
    SceneObject* slab = w.CreateObject("Slab");
    slab->SetLayer(Baloon::kDoorLayer);
    slab->transform().SetPosition({0, 6.5f, 0});
    slab->AddComponent<BoxCollider>()->SetSize({4, 1, 1});
    slab->AddComponent<Rigidbody>()->SetKinematic(true);
    SceneObject* flying =
        w.Instantiate(scenes::FlyingBaloonTemplate(), scenes::kSpawnPoint, Quaternion::Identity());
    flying->transform().SetLocalScale({4, 4, 4});
    Baloon* baloon = flying->GetComponentInChildren<Baloon>();
    SceneObject* flash = flying->FindChild("PopFlash");
    ASSERT_NE(flash, nullptr);
    for (int f = 0; f < 60 * 4 && !baloon->popped(); ++f) {
        w.Step(1);
        if (!baloon->popped()) {
            EXPECT_FALSE(flash->activeSelf()) << "flashed before the pop";
        }
    }
    ASSERT_TRUE(baloon->popped());
    Color shown;
    for (auto& look : baloon->baloonTrMeshs)
        if (look->visible()) shown = look->material.color;
    const auto& colors = baloon->popBurst->colors;
    EXPECT_NE(std::find(colors.begin(), colors.end(), shown), colors.end());
    EXPECT_TRUE(flash->activeInHierarchy());
    w.StepSeconds(0.4);
    EXPECT_FALSE(flash->activeSelf());
    EXPECT_TRUE(baloon->popBurst->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Looks, BalloonPopLook, ::testing::Values(0, 3));

// With no door up (the gap after a break) a balloon waits at the door's line instead of rising over
// the interface, and hits the next door when it comes; one in flight when a door breaks pops.
TEST(BalloonScene, WithNoDoorAFlyingBalloonWaitsForTheNextDoor) {
    World w;
    scenes::SetDoorLayerCollisions(w.System<PhysicsWorld>().settings());
    CurrentLevelManager* hub = w.CreateObject("Hub")->AddComponent<CurrentLevelManager>();
    hub->doorObject = Template{"Door", [](SceneObject&) {}};
    std::vector<int> hits;
    hub->OnDoorHealthChangedAction.Subscribe(&hits, 0, [&hits](int d) { hits.push_back(d); });
    auto launch = [&w](int damage) {
        SceneObject* flying =
            w.Instantiate(scenes::FlyingBaloonTemplate(), scenes::kSpawnPoint, Quaternion::Identity());
        flying->transform().SetLocalScale({5, 5, 5});
        Baloon* baloon = flying->GetComponentInChildren<Baloon>();
        baloon->baloonIndex = damage;
        return baloon;
    };
    Baloon* waiting = launch(57);
    Ref<SceneObject> alive(waiting->mainObject.Get());
    float highest = 0;
    for (int f = 0; f < 60 * 4; ++f) {
        w.Step(1);
        highest = std::max(highest, waiting->transform().position().y);
    }
    EXPECT_TRUE(alive);
    EXPECT_TRUE(hits.empty());
    EXPECT_LT(highest, waiting->ceilingHeight + 0.3f);
    EXPECT_GT(highest, waiting->ceilingHeight - 0.3f);
    // The next door comes down over it.
    SceneObject* slab = w.CreateObject("Slab");
    slab->SetLayer(Baloon::kDoorLayer);
    slab->transform().SetPosition({0, 8.f, 0});
    slab->AddComponent<BoxCollider>()->SetSize({4, 4, 1});
    slab->AddComponent<Rigidbody>()->SetKinematic(true);
    w.StepSeconds(1.5);
    EXPECT_EQ(hits, (std::vector<int>{57}));
    EXPECT_FALSE(alive) << "popped on it and removed";
    // In flight when the door breaks: it pops, dealing nothing.
    Baloon* late = launch(9);
    Ref<SceneObject> lateAlive(late->mainObject.Get());
    w.Step(2);
    hub->OnLevelFinishBeforeAction.Raise();
    EXPECT_TRUE(late->popped());
    w.StepSeconds(1.5);
    EXPECT_FALSE(lateAlive);
    EXPECT_EQ(hits, (std::vector<int>{57}));
}

TEST(BalloonScene, ATapOnAnAffordablePriceTagBuysThePlatform) {
    // A first run marks the tutorial as begun; the second plays without it, with money enough.
    TempFolder shared;
    {
        World w;
        w.System<StorageSystem>().Open(shared.Path());
        w.RegisterScene("Balloon", scenes::BuildBalloonScene);
        w.LoadScene("Balloon");
        w.Step(3);
        PlayerPrefs::SetInt("Money", 1000);
        w.Step(1);
    }
    World w;
    w.System<StorageSystem>().Open(shared.Path());
    // The $150 tag over platform 5, on the 1080x1920 reference screen.
    w.System<InputSystem>().Play(Script("1.0 tap 255 1210\n2 wait\n"));
    w.RegisterScene("Balloon", scenes::BuildBalloonScene);
    w.LoadScene("Balloon");
    w.StepSeconds(2);
    PlatformManager& grid = *PlatformManager::Existing();
    EXPECT_FALSE(grid.gridTransforms[5].isLocked);
    EXPECT_TRUE(grid.gridTransforms[6].isLocked);
    EXPECT_EQ(Pref("Money"), 850);
    const std::string cell = ReadText(shared.Path() / "cell.json");
    EXPECT_NE(
        cell.find(
            R"({"isLocked":false,"isFull":false,"workerLevel":0,"v3Worker":{"x":-2.9,"y":1.0,"z":0.2}})"),
        std::string::npos)
        << cell;
}

TEST(BalloonScene, TwoBoughtWorkersMergeWhenOneIsDraggedOntoTheOther) {
    TempFolder shared;
    {
        World w;  // the first run begins the tutorial; the second plays free of it
        w.System<StorageSystem>().Open(shared.Path());
        w.RegisterScene("Balloon", scenes::BuildBalloonScene);
        w.LoadScene("Balloon");
        w.Step(3);
    }
    World w;
    w.System<StorageSystem>().Open(shared.Path());
    // Bench 1's worker, picked at its middle, let go over bench 0.
    w.System<InputSystem>().Play(
        Script("1.0 press AddWorkerButton\n1.5 press AddWorkerButton\n"
               "2.5 drag 540 1532 244 1630 0.4\n4 wait\n"));
    w.RegisterScene("Balloon", scenes::BuildBalloonScene);
    w.LoadScene("Balloon");
    w.StepSeconds(2.2);
    PlatformManager& grid = *PlatformManager::Existing();
    ASSERT_TRUE(grid.gridTransforms[0].isFull);
    ASSERT_TRUE(grid.gridTransforms[1].isFull);
    w.StepSeconds(2);
    EXPECT_TRUE(grid.gridTransforms[0].isFull);
    EXPECT_FALSE(grid.gridTransforms[1].isFull);
    EXPECT_EQ(grid.gridTransforms[0].platformWorkerMergeController->mergeIndex, 1);
    EXPECT_EQ(w.FindObjectsOfType<WorkerMergeController>().size(), 1u);
    const std::string cell = ReadText(shared.Path() / "cell.json");
    EXPECT_EQ(cell.rfind(R"({"saveWorkers":[{"isLocked":false,"isFull":true,"workerLevel":1,)", 0), 0u)
        << cell;
}

}  // namespace
}  // namespace balloon_test

namespace balloon_test {
namespace {

// Where a world point shows, in script coordinates (1080x1920, origin top-left).
Vector2 ScriptPoint(World& w, Vector3 at) {
    Camera* cam = Camera::main();
    const Vector3 s = cam->WorldToScreenPoint(at);
    const Vector2 screen = w.System<InputSystem>().screenSize();
    return {s.x * 1080.f / screen.x, (screen.y - s.y) * 1920.f / screen.y};
}

// Two bought workers on benches 0 and 1; the one on bench 1 is held by its body and carried over
// the body of the other (not over its bench): the target lights green while held, the drop merges,
// and the number over the merged worker's head reads 2.
TEST(BalloonScene, ADropOnAWorkersBodyLightsItsPlatformAndMerges) {
    TempFolder shared;
    {
        World w;  // the first run begins the tutorial; the second plays free of it
        w.System<StorageSystem>().Open(shared.Path());
        w.RegisterScene("Balloon", scenes::BuildBalloonScene);
        w.LoadScene("Balloon");
        w.Step(3);
    }
    World w;
    w.System<StorageSystem>().Open(shared.Path());
    w.System<InputSystem>().Play(Script("1.0 press AddWorkerButton\n1.5 press AddWorkerButton\n"));
    w.RegisterScene("Balloon", scenes::BuildBalloonScene);
    w.LoadScene("Balloon");
    w.StepSeconds(2.2);
    PlatformManager& grid = *PlatformManager::Existing();
    ASSERT_TRUE(grid.gridTransforms[0].isFull && grid.gridTransforms[1].isFull);
    const Vector3 up{0, WorkerPicker::kWorkerPickHeight, 0};
    const Vector2 from =
        ScriptPoint(w, grid.gridTransforms[1].platformWorkerMergeController->transform().position() + up);
    const Vector2 to =
        ScriptPoint(w, grid.gridTransforms[0].platformWorkerMergeController->transform().position() + up);
    const Vector2 bench0 = ScriptPoint(w, grid.gridTransforms[0].platformTr->transform().position());
    ASSERT_GT(Vector2::Distance(to, bench0), 40.f) << "the body is seen well away from its bench";
    const Vector2 mid = Vector2::Lerp(from, to, 0.5f);
    auto at = [](Vector2 p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
    // Held a moment over the body before it is let go.
    w.System<InputSystem>().Play(Script("0.1 down " + at(from) + "\n0.2 move " + at(mid) + "\n0.4 move " +
                                        at(to) + "\n0.9 up " + at(to) + "\n2 wait\n"));
    w.StepSeconds(0.3);
    w.StepSeconds(0.45);
    auto* highlight = w.FindObjectOfType<scenes::DropHighlight>();
    ASSERT_NE(highlight, nullptr);
    EXPECT_EQ(highlight->litPlatform(), 0);
    EXPECT_TRUE(highlight->litYes());
    w.StepSeconds(1.2);
    EXPECT_EQ(highlight->litPlatform(), -1) << "nothing lit once let go";
    ASSERT_TRUE(grid.gridTransforms[0].isFull);
    EXPECT_FALSE(grid.gridTransforms[1].isFull);
    WorkerMergeController* merged = grid.gridTransforms[0].platformWorkerMergeController.Get();
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->mergeIndex, 1);
    auto* label = merged->sceneObject().GetComponent<scenes::WorkerLevelLabel>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text->text, "2");
}

}  // namespace
}  // namespace balloon_test
