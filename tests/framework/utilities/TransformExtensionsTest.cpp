// Facing helpers and hierarchy searches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/utilities/TransformExtensions.h"
#include "platform/core/World.h"

using platform::SceneObject;
using platform::Transform;
using platform::Vector3;
using platform::World;
using VorletGame::Utilities::Extensions::TransformExtensions;

namespace {

// Checks rotations by the direction they give, and searches by the exact Transform pointers they
// return. ExpectNear compares vectors part by part with a small tolerance, since the rotation
// arithmetic is in floats. The search tests each build their own Tree, whose several nodes named
// "deep" sit at different depths, so the pointer returned reveals the order in which nodes were
// visited.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(TransformExtensions, LookingAtAndAwayFromATarget) {
    World world;
    SceneObject* self = world.CreateObject("self");
    SceneObject* target = world.CreateObject("target");
    self->transform().SetPosition({1, 0, 1});
    target->transform().SetPosition({4, 0, 5});
    // The target lies at (4, 0, 5) - (1, 0, 1) = (3, 0, 4), which has length 5, so the unit
    // direction is (0.6, 0, 0.8).
    const Vector3 toward{0.6f, 0, 0.8f};

    // Turning the forward axis by the rotation gives the facing direction, which is simpler to
    // check than the quaternion, where q and -q mean the same rotation.
    ExpectNear(TransformExtensions::GetLookAtRotation(self->transform(), *target) * Vector3::Forward(),
               toward);
    ExpectNear(
        TransformExtensions::GetLookAtRotation(self->transform(), target->transform()) * Vector3::Forward(),
        toward);
    TransformExtensions::LookAt(self->transform(), *target);
    ExpectNear(self->transform().forward(), toward);

    // Facing away is the same unit direction negated, whether the target is given as a point, a
    // transform or an object.
    TransformExtensions::LookAwayFrom(self->transform(), Vector3{4, 0, 5});
    ExpectNear(self->transform().forward(), toward * -1.f);
    TransformExtensions::LookAwayFrom(self->transform(), target->transform());
    ExpectNear(self->transform().forward(), toward * -1.f);
    ExpectNear(TransformExtensions::GetLookAwayFromRotation(self->transform(), *target) * Vector3::Forward(),
               toward * -1.f);
}

// root
// ├── a
// │   └── deep (inactive)
// ├── b
// │   ├── x
// │   └── deep
// └── deep
struct Tree {
    World world;
    SceneObject *root, *a, *aDeep, *b, *bDeep, *deep;
    // Creation order sets sibling order, so root's children are a, b, deep. The expected results
    // below depend on it; adding or moving a node here changes them.
    Tree() {
        root = world.CreateObject("root");
        a = world.CreateObject("a", &root->transform());
        aDeep = world.CreateObject("deep", &a->transform());
        // Inactive on purpose: the searches below must still find it.
        aDeep->SetActive(false);
        b = world.CreateObject("b", &root->transform());
        world.CreateObject("x", &b->transform());
        bDeep = world.CreateObject("deep", &b->transform());
        deep = world.CreateObject("deep", &root->transform());
    }
};

TEST(TransformExtensions, DeepSearchIsBreadthFirstFromTheParentItself) {
    Tree t;
    // The search tests the starting transform before its children, so a parent can be its own
    // result.
    EXPECT_EQ(TransformExtensions::FindDeepComponentInChildren(t.root->transform(), "root"),
              &t.root->transform());
    // The direct child "deep" is nearer than the grandchildren of the same name.
    EXPECT_EQ(TransformExtensions::FindDeepComponentInChildren(t.root->transform(), "deep"),
              &t.deep->transform());
    EXPECT_EQ(TransformExtensions::FindDeepComponentInChildren(t.a->transform(), "deep"),
              &t.aDeep->transform());
    // Names are matched with case, and a search without a match gives nullptr.
    EXPECT_EQ(TransformExtensions::FindDeepComponentInChildren(t.root->transform(), "Deep"), nullptr);
}

TEST(TransformExtensions, DeepSearchOverChildrenGivesAtMostOnePerChild) {
    Tree t;
    // Each direct child starts its own search and adds its first match: a gives the node below it,
    // b the one after x, and the child "deep" matches itself. The results follow the order of the
    // children.
    std::vector<Transform*> found =
        TransformExtensions::FindDeepComponentsInChildren(t.root->transform(), "deep");
    EXPECT_EQ(found,
              (std::vector<Transform*>{&t.aDeep->transform(), &t.bDeep->transform(), &t.deep->transform()}));
    // Children whose subtree has no match add nothing, so there are no null entries.
    EXPECT_EQ(TransformExtensions::FindDeepComponentsInChildren(t.root->transform(), "b"),
              (std::vector<Transform*>{&t.b->transform()}));
    // The searches start at the children, so the parent itself is not a candidate, unlike in the
    // single search.
    EXPECT_TRUE(TransformExtensions::FindDeepComponentsInChildren(t.root->transform(), "root").empty());
}

TEST(TransformExtensions, ChildrenInOrder) {
    Tree t;
    // Only direct children are listed; the nodes below a and b are left out.
    EXPECT_EQ(TransformExtensions::GetChildren(t.root->transform()),
              (std::vector<Transform*>{&t.a->transform(), &t.b->transform(), &t.deep->transform()}));
    EXPECT_TRUE(TransformExtensions::GetChildren(t.deep->transform()).empty());
}

}  // namespace
