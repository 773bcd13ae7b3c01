// World placement kept between changes: after every kind of change in a small hierarchy, each
// object's world values must be bit for bit what the parent chain gives when worked out afresh.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/World.h"

using namespace platform;

namespace {

// Checks that the world values a Transform reports equal, bit for bit, those worked out from local
// values up its parent chain. Each round makes one change to a small rig; FromChain recomputes by
// recursion and ExpectFresh compares all the rig's objects before the change, after it and after a
// further turn of root a. A comparison also reads the world values, so the next change meets
// values already worked out, and the order compare, change, compare matters. The second test adds
// version counters, which tell whether a setter counted as a change, and a second rig driven by
// plain setters as the yardstick.
struct Fresh {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

// The chain worked out from local values alone, in the operations' own order.
Fresh FromChain(const Transform& t) {
    const Transform* p = t.parent();
    // A root's local values are its world values, which ends the recursion.
    if (!p) return {t.localPosition(), t.localRotation(), t.localScale()};
    const Fresh up = FromChain(*p);
    Fresh f;
    f.rotation = up.rotation * t.localRotation();
    // Scales multiply component by component and take no account of rotation between the levels.
    f.scale = Vector3::Scale(up.scale, t.localScale());
    // The object's own rotation and scale play no part here, only the parent's. The order of
    // operations must stay, since another order may round differently. Adding zero looks idle, but
    // it turns a -0 component into +0, and the byte comparison tells those two apart.
    f.position = up.rotation * Vector3::Scale(t.localPosition(), up.scale) + Vector3::Zero() + up.position;
    return f;
}

// Compares bytes, not values: 0 and -0 count as different, and a NaN matches a NaN with the same
// bits. T must have no padding, as stray padding bytes would be compared too.
template <class T>
bool SameBits(T a, T b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Two chains, a over b over c and d over e. The members are initialised in the order declared, so
// world must stay first and each parent must stand above its child.
struct Rig {
    World world;
    SceneObject* a = world.CreateObject("A");
    SceneObject* b = world.CreateObject("B", &a->transform());
    SceneObject* c = world.CreateObject("C", &b->transform());
    SceneObject* d = world.CreateObject("D");
    SceneObject* e = world.CreateObject("E", &d->transform());

    // Uneven scales on a and c, with turns on a and b, make a mix-up in the order of scaling and
    // rotating show in the numbers.
    Rig() {
        a->transform().SetLocalPosition({1, 2, 3});
        a->transform().SetLocalRotation(Quaternion::Euler(10, 20, 30));
        a->transform().SetLocalScale({2, 2, 0.5f});
        b->transform().SetLocalPosition({0.3f, -1, 4});
        b->transform().SetLocalRotation(Quaternion::Euler(-40, 5, 70));
        c->transform().SetLocalPosition({-2, 0.7f, 0.1f});
        c->transform().SetLocalScale({1.5f, 0.25f, 3});
        d->transform().SetLocalPosition({-5, 0, 1});
        d->transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
        e->transform().SetLocalPosition({0, 1, 0});
    }
    std::vector<SceneObject*> all() const { return {a, b, c, d, e}; }
};

void ExpectFresh(const Rig& rig, const std::string& label) {
    const Vector3 probe{0.37f, -1.25f, 2.5f};
    for (SceneObject* o : rig.all()) {
        const Transform& t = o->transform();
        const Fresh f = FromChain(t);
        SCOPED_TRACE(label + ": " + o->name());
        EXPECT_TRUE(SameBits(t.position(), f.position));
        EXPECT_TRUE(SameBits(t.rotation(), f.rotation));
        EXPECT_TRUE(SameBits(t.lossyScale(), f.scale));
        // The same steps as for a child's position, with this object in the parent's place and the
        // probe as the local position.
        const Vector3 fromChain = f.rotation * Vector3::Scale(probe, f.scale) + Vector3::Zero() + f.position;
        EXPECT_TRUE(SameBits(t.TransformPoint(probe), fromChain));
        // Undoes the placement in reverse order: take off the position, turn back, then divide by
        // the scale.
        const Vector3 v = Quaternion::Inverse(f.rotation) * (probe - f.position);
        // A component with zero scale cannot be divided back, so it is expected as 0, not as
        // infinity or NaN.
        auto div = [](float x, float s) { return s != 0.f ? x / s : 0.f; };
        EXPECT_TRUE(SameBits(t.InverseTransformPoint(probe),
                             Vector3{div(v.x, f.scale.x), div(v.y, f.scale.y), div(v.z, f.scale.z)}));
    }
}

}  // namespace

TEST(TransformPlacement, KeptValuesMatchTheChainAfterEveryKindOfChange) {
    const std::vector<std::pair<std::string, std::function<void(Rig&)>>> changes = {
        {"root moved",
         [](Rig& r) {
             r.a->transform().SetLocalPosition({7, -3, 2});
         }},
        {"root turned", [](Rig& r) { r.a->transform().SetLocalRotation(Quaternion::Euler(80, -10, 5)); }},
        {"root scaled",
         [](Rig& r) {
             r.a->transform().SetLocalScale({0.5f, 3, 1});
         }},
        {"middle placed in world",
         [](Rig& r) {
             // The setter has to find a local position under a turned and scaled parent. What is
             // compared is the world value with the chain from that local one, not with 4, 4, 4,
             // so rounding on the way back does no harm.
             r.b->transform().SetPosition({4, 4, 4});
         }},
        {"middle turned in world", [](Rig& r) { r.b->transform().SetRotation(Quaternion::Euler(0, 45, 0)); }},
        {"middle both at once",
         [](Rig& r) {
             r.b->transform().SetPositionAndRotation({-1, 2, -3}, Quaternion::Euler(30, 0, 60));
         }},
        {"leaf translated",
         [](Rig& r) {
             r.c->transform().Translate({1, 0, 0});
         }},
        {"leaf rotated in world",
         [](Rig& r) {
             r.c->transform().Rotate({0, 30, 0}, true);
         }},
        {"middle looks at a point",
         [](Rig& r) {
             r.b->transform().LookAt(Vector3{9, 1, -4});
         }},
        {"middle moved under the other root", [](Rig& r) { r.b->transform().SetParent(&r.e->transform()); }},
        {"middle moved keeping local values",
         [](Rig& r) { r.b->transform().SetParent(&r.d->transform(), false); }},
        {"middle made a root", [](Rig& r) { r.b->transform().SetParent(nullptr); }},
        {"root put under a leaf", [](Rig& r) { r.d->transform().SetParent(&r.c->transform()); }},
        {"root kept across loads", [](Rig& r) { r.world.DontDestroyOnLoad(r.b); }},
        {"root moved after a read below",
         [](Rig& r) {
             (void)r.c->transform().position();
             // The position of c was read just before, so this move must make that reading out of
             // date two levels down.
             r.a->transform().SetLocalPosition({0, 0, -9});
         }},
        {"if-changed setters with new values",
         [](Rig& r) {
             r.b->transform().SetPositionIfChanged({2, 0, 1});
             r.b->transform().SetRotationIfChanged(Quaternion::Euler(5, 6, 7));
         }},
    };
    for (const auto& [name, change] : changes) {
        // A new rig for each change keeps the cases independent of one another and of their order
        // in the list.
        Rig rig;
        ExpectFresh(rig, name + " (before)");
        change(rig);
        ExpectFresh(rig, name);
        // A second change after the values were read: nothing stale may survive it.
        rig.a->transform().SetLocalRotation(Quaternion::Euler(1, 2, 3));
        // Where b was moved away from a, this turn must leave b and c as they were; where d was
        // put under c, it has to reach all five objects.
        ExpectFresh(rig, name + " then root turned");
    }
}

TEST(TransformPlacement, IfChangedSettersLeaveAnUnchangedPlacementAlone) {
    Rig rig;
    Transform& b = rig.b->transform();
    Transform& c = rig.c->transform();
    b.SetPosition({4, 5, 6});
    b.SetRotation(Quaternion::Euler(10, 80, -20));
    // Taken after the plain setters, so that their changes do not count towards the difference
    // looked for at the end.
    const uint32_t vc = c.version();

    // Under a parent, the world values it already has come back through the parent's inverse:
    // whatever that gives, the local values end as the plain setters leave them.
    b.SetPositionIfChanged(b.position());
    b.SetRotationIfChanged(b.rotation());
    Rig plain;
    plain.b->transform().SetPosition({4, 5, 6});
    plain.b->transform().SetRotation(Quaternion::Euler(10, 80, -20));
    // Writes the read values back through the plain setters, position first and then rotation, in
    // the same order as the calls on b.
    plain.b->transform().SetPosition(plain.b->transform().position());
    plain.b->transform().SetRotation(plain.b->transform().rotation());
    EXPECT_TRUE(SameBits(b.localPosition(), plain.b->transform().localPosition()));
    EXPECT_TRUE(SameBits(b.localRotation(), plain.b->transform().localRotation()));

    // A root takes world values as they stand, so the same value is always no change.
    Transform& a = rig.a->transform();
    // An equal version after both calls shows that neither was counted as a change, which
    // comparing positions alone could not show.
    const uint32_t va = a.version();
    a.SetPositionIfChanged(a.localPosition());
    a.SetRotationIfChanged(a.localRotation());
    EXPECT_EQ(a.version(), va);

    // A new value is a change, seen below as well.
    a.SetPositionIfChanged({0, 1, 0});
    EXPECT_NE(a.version(), va);
    // Only a was set here, yet c two levels below must report a new version too, as its world
    // placement depends on a.
    EXPECT_NE(c.version(), vc);
    ExpectFresh(rig, "after a real change");
}
