// Events' (subscriber, handler) semantics and stale handles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/World.h"

using namespace platform;

namespace {

// Each handler logs the object's name, its own letter and the argument, so "x.A1" tells which
// object ran, through which handler and for which raise. Set log before any raise that can reach a
// handler; B also needs ev, while A never touches it.
struct Listener : Behaviour {
    std::vector<std::string>* log = nullptr;
    Event<int>* ev = nullptr;
    void A(int v) { log->push_back(name() + ".A" + std::to_string(v)); }
    void B(int v) {
        log->push_back(name() + ".B" + std::to_string(v));
        ev->Unsubscribe(this, &Listener::B);  // changing the list mid-raise affects the next raise only
        ev->Subscribe(this, &Listener::A);
    }
};

// A pair has no uniqueness rule: x, y, x is kept as three entries and runs in that order. Removing
// the last (x, A) leaves x, y; removing the first would leave y, x, so the log's order tells the
// two apart.
TEST(Event, PairsSubscribedTwiceRunTwiceAndUnsubscribeRemovesTheLastMatch) {
    World w;
    std::vector<std::string> log;
    Event<int> ev;
    auto* x = w.CreateObject("x")->AddComponent<Listener>();
    auto* y = w.CreateObject("y")->AddComponent<Listener>();
    x->log = y->log = &log;
    x->ev = y->ev = &ev;
    ev.Subscribe(x, &Listener::A);
    ev.Subscribe(y, &Listener::A);
    ev.Subscribe(x, &Listener::A);
    ev.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"x.A1", "y.A1", "x.A1"}));
    log.clear();
    ev.Unsubscribe(x, &Listener::A);  // the last-added (x, A)
    ev.Unsubscribe(y, &Listener::B);  // absent: harmless
    ev.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"x.A2", "y.A2"}));
}

// B replaces itself with A while raise 1 is running. If the raise walked the live list, A could
// run with 1 as well; the log must hold B1 alone, and raise 2 then finds only A.
TEST(Event, RaiseCallsASnapshot) {
    World w;
    std::vector<std::string> log;
    Event<int> ev;
    auto* x = w.CreateObject("x")->AddComponent<Listener>();
    x->log = &log;
    x->ev = &ev;
    ev.Subscribe(x, &Listener::B);
    ev.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"x.B1"}));
    log.clear();
    ev.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"x.A2"}));
}

TEST(Event, DestroyedSubscribersAreSkippedAndTaggedCallablesWork) {
    World w;
    std::vector<std::string> log;
    Event<int> ev;
    auto* x = w.CreateObject("x")->AddComponent<Listener>();
    x->log = &log;
    ev.Subscribe(x, &Listener::A);
    int calls = 0;
    // The key is the address of calls plus the number 1, and both callables share it. They add 1
    // and 10, so the sum shows which ran: 11 for both, then 12 once the later one is gone.
    ev.Subscribe(&calls, 1, [&](int) { ++calls; });
    ev.Subscribe(&calls, 1, [&](int) { calls += 10; });
    // The subscription is left in place on purpose: the raise itself has to notice that x is gone.
    w.DestroyNow(&x->sceneObject());
    ev.Raise(3);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(calls, 11);
    ev.Unsubscribe(&calls, 1);  // the later one
    ev.Raise(3);
    EXPECT_EQ(calls, 12);
}

TEST(Ref, StaleHandlesReadAsNoneEvenWhenTheSlotIsReused) {
    World w;
    SceneObject* a = w.CreateObject("a");
    Ref<SceneObject> ra(a);
    auto* b = a->AddComponent<Listener>();
    Ref<Listener> rb(b);
    // A handle to the base type, made from the derived one, must go stale together with it.
    Ref<Behaviour> rbase = rb;
    EXPECT_TRUE(ra && rb && rbase);
    w.Destroy(a);
    EXPECT_TRUE(ra);  // deferred to the end of the frame
    w.Step(1);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb);
    EXPECT_FALSE(rbase);
    SceneObject* c = w.CreateObject("c");  // likely reuses a freed slot
    EXPECT_FALSE(ra);
    // A new handle resolves to the new object even when ra still refers to the same slot.
    EXPECT_EQ(Ref<SceneObject>(c).Get(), c);
}

TEST(SceneObjects, FindsTransformsAndComponentLookups) {
    World w;
    SceneObject* root = w.CreateObject("root");
    SceneObject* child = w.CreateObject("child", &root->transform());
    SceneObject* leaf = w.CreateObject("leaf", &child->transform());
    auto* l = leaf->AddComponent<Listener>();
    root->transform().SetPosition({10, 0, 0});
    root->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    // The root's 90 degree turn about y maps the child's local +z to world +x, so the child stands
    // at 10 + 1 = 11 on x and 0 on z.
    child->transform().SetLocalPosition({0, 0, 1});
    Vector3 p = child->transform().position();
    EXPECT_NEAR(p.x, 11, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
    EXPECT_EQ(root->GetComponentInChildren<Listener>(), l);
    EXPECT_EQ(leaf->GetComponentInParent<Listener>(), l);
    EXPECT_EQ(root->transform().Find("child/leaf"), &leaf->transform());
    EXPECT_EQ(w.FindObjectOfType<Listener>(), l);
    // Switching the child off hides the leaf below it too: the type search skips it unless passed
    // true, and the search by name misses it.
    child->SetActive(false);
    EXPECT_EQ(w.FindObjectOfType<Listener>(), nullptr);
    EXPECT_EQ(w.FindObjectOfType<Listener>(true), l);
    EXPECT_EQ(w.Find("leaf"), nullptr);
    // Re-parenting keeps world placement unless told otherwise.
    leaf->transform().SetParent(nullptr, true);
    EXPECT_NEAR(leaf->transform().position().x, 11, 1e-5);
    EXPECT_TRUE(leaf->activeInHierarchy());
    // With false the local values stay. The leaf's (11, 0, 0) is turned by the root to point along
    // -z, so world x is just the root's 10.
    leaf->transform().SetParent(&root->transform(), false);
    EXPECT_NEAR(leaf->transform().position().x, 10, 1e-5);
}

}  // namespace
