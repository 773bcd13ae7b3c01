// The flying balloon deals its damage exactly once, by touching the door or a balloon already
// stuck on it; when the door breaks it lets go and is removed; the look follows the balloon level.
#include <gtest/gtest.h>

#include <vector>

#include "game/balloons/BalloonTestSupport.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace balloon_test {
namespace {

// Tests call OnTriggerEnter by hand, and hits gathers every damage value the hub announces, in
// order. Its length shows how often damage was dealt and its entries show how much.
struct DamageRig {
    World w;
    // Members initialise in declaration order and this initialiser calls w, so w must stay above
    // hub.
    CurrentLevelManager* hub = w.CreateObject("Hub")->AddComponent<CurrentLevelManager>();
    std::vector<int> hits;

    DamageRig() {
        hub->doorObject = Template{"Door", [](SceneObject&) {}};
        hub->OnDoorHealthChangedAction.Subscribe(this, 0, [this](int d) { hits.push_back(d); });
    }
    Collider* DoorPiece(Vector3 at) {
        SceneObject* o = w.CreateObject("Piece");
        o->transform().SetPosition(at);
        o->SetLayer(Baloon::kDoorLayer);
        auto* c = o->AddComponent<BoxCollider>();
        // The piece starts out kinematic, so a test can see a hit switch that off.
        o->AddComponent<Rigidbody>()->SetKinematic(true);
        return c;
    }
    Baloon* Flying(int damage, Vector3 at) {
        SceneObject* o = w.CreateObject("Flying");
        o->transform().SetPosition(at);
        o->SetLayer(Baloon::kBaloonLayer);
        auto* b = o->AddComponent<Baloon>();
        b->mainObject = o;
        b->baloonIndex = damage;
        // This sphere is what Part returns. Passing it to another balloon's OnTriggerEnter plays a
        // touch between the two balloons.
        b->goParts.emplace_back(o->AddComponent<SphereCollider>());
        return b;
    }
    static Collider& Part(Baloon& b) { return *b.goParts[0].Get(); }
};

TEST(Baloon, DoorThenAnotherBalloonDealsOnce) {
    DamageRig rig;
    Collider* door = rig.DoorPiece({0, 100, 0});
    Baloon* a = rig.Flying(401, {10, 0, 0});
    Baloon* b = rig.Flying(30, {20, 0, 0});
    rig.w.Step(1);
    a->OnTriggerEnter(*door);
    EXPECT_EQ(rig.hits, (std::vector<int>{401}));
    EXPECT_FALSE(door->attachedRigidbody()->isKinematic());  // the piece that was hit comes loose
    // The 401 is already spent, so neither the same door again nor the unused balloon b may add an
    // entry.
    a->OnTriggerEnter(*door);
    a->OnTriggerEnter(DamageRig::Part(*b));
    EXPECT_EQ(rig.hits, (std::vector<int>{401}));
    // A balloon pressing on one that is stuck on the door counts too, once.
    b->OnTriggerEnter(DamageRig::Part(*a));
    b->OnTriggerEnter(DamageRig::Part(*a));
    b->OnTriggerEnter(*door);
    EXPECT_EQ(rig.hits, (std::vector<int>{401, 30}));
}

TEST(Baloon, AnArmedBalloonIsNoDoor) {
    DamageRig rig;
    Collider* door = rig.DoorPiece({0, 100, 0});
    Baloon* a = rig.Flying(5, {10, 0, 0});
    Baloon* b = rig.Flying(7, {20, 0, 0});
    rig.w.Step(1);
    // Sharing the balloon layer is not enough: a must itself be stuck on the door to count as part
    // of it. The refused touch must not use up b's single hit either, so its 7 still lands on the
    // door below.
    b->OnTriggerEnter(DamageRig::Part(*a));  // a has not hit anything yet
    EXPECT_TRUE(rig.hits.empty());
    EXPECT_FALSE(b->onceTrigger);
    b->OnTriggerEnter(*door);
    EXPECT_EQ(rig.hits, (std::vector<int>{7}));
}

TEST(Baloon, ABalloonOfZeroStillCountsItsOneHit) {
    DamageRig rig;
    Collider* door = rig.DoorPiece({0, 100, 0});
    Baloon* a = rig.Flying(0, {10, 0, 0});
    rig.w.Step(1);
    a->OnTriggerEnter(*door);
    a->OnTriggerEnter(*door);
    // An empty list or {0, 0} would both fail, so the once-only rule cannot rest on the damage
    // being non-zero.
    EXPECT_EQ(rig.hits, (std::vector<int>{0}));
}

TEST(Baloon, RisesUnderItsLiftAndLetsGoWhenTheDoorBreaks) {
    DamageRig rig;
    Baloon* a = rig.Flying(1, {0, 0, 0});
    auto* rb = a->sceneObject().AddComponent<Rigidbody>();
    // With gravity off, the lift alone moves the body: 0.5 * 9.81 is about 4.9 units per second
    // after one second.
    rb->SetUseGravity(false);
    a->rbBaloons.emplace_back(rb);
    rig.w.StepSeconds(1);
    // Half of gravity upward for one second.
    EXPECT_NEAR(rb->velocity().y, 0.5f * 9.81f, 0.3f);
    rig.hub->OnLevelFinishBefore();
    EXPECT_FALSE(a->goParts[0]->enabled());
    EXPECT_EQ(a->gravityMultiplier, 5.f);
    // The two waits bracket the removal: the balloon is still there 5.9 s after the level finish
    // and gone by 6.1 s.
    rig.w.StepSeconds(5.9);
    EXPECT_EQ(rig.w.FindObjectsOfType<Baloon>().size(), 1u);
    rig.w.StepSeconds(0.2);
    EXPECT_TRUE(rig.w.FindObjectsOfType<Baloon>().empty());
}

struct ShapeCase {
    int level;  // stored "BaloonIndex"; -1 absent
    size_t shown;
};

class Shapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(Shapes, OneLookPerLevelAndTheLastBeyond) {
    const ShapeCase c = GetParam();
    World w;
    // For -1 the key stays unset, and the expected look is then the same as for a stored 0.
    if (c.level >= 0) PlayerPrefs::SetInt("BaloonIndex", c.level);
    std::vector<Ref<MeshRenderer>> looks;
    for (int i = 0; i < 3; ++i)
        looks.emplace_back(
            w.CreateObject("Look")->AddComponent<MeshRenderer>(Mesh::Box(), Material::Lit(Color::Red())));
    BaloonController::SelectShape(looks);
    // Exactly one look may be visible. With three looks the last index is 2, so levels 3 and 40
    // both show look 2.
    for (size_t i = 0; i < looks.size(); ++i) EXPECT_EQ(looks[i]->visible(), i == c.shown) << i;
}

INSTANTIATE_TEST_SUITE_P(Levels, Shapes,
                         ::testing::Values(ShapeCase{-1, 0}, ShapeCase{0, 0}, ShapeCase{2, 2},
                                           ShapeCase{3, 2}, ShapeCase{40, 2}));

}  // namespace
}  // namespace balloon_test
