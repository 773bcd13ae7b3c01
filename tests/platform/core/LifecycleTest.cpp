// The lifecycle order, as a table: a probe behaviour logs (object, callback) and each row is a
// scenario with the log it must produce.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/World.h"

using namespace platform;

namespace {

std::vector<std::string> g_sink;
std::vector<std::string>* g_log = &g_sink;  // never null: worlds outlive some tests' logs

// Each callback writes its note before it runs its hook, so whatever the hook sets off appears in
// the log after the callback that caused it.
struct Probe : Behaviour {
    std::function<void(Probe&)> onCreate, onFirstFrame, onFrame, onDestroyed;
    int frames = 0;
    void Note(const char* what) { g_log->push_back(name() + "." + what); }
    void OnCreate() override {
        Note("create");
        if (onCreate) onCreate(*this);
    }
    void OnActivate() override { Note("activate"); }
    void OnFirstFrame() override {
        Note("first");
        if (onFirstFrame) onFirstFrame(*this);
    }
    void OnFrame() override {
        Note("frame");
        // Counted before the hook runs, so onFrame reads 1 during the first frame.
        ++frames;
        if (onFrame) onFrame(*this);
    }
    void OnDeactivate() override { Note("deactivate"); }
    void OnDestroyed() override {
        Note("destroyed");
        if (onDestroyed) onDestroyed(*this);
    }
};

// A single instance that removes a duplicate at once, as managers do.
struct Single : Behaviour {
    // Shared by all worlds in the process. Being a handle, it reads as none once its object is
    // destroyed, which lets a later object take the place.
    static inline Ref<Single> instance;
    void OnCreate() override {
        g_log->push_back(name() + ".create");
        if (instance) {
            // This destroys the component whose OnCreate is still running, so nothing may touch
            // its members afterwards. The return also keeps the first object as the instance.
            world().DestroyNow(&sceneObject());
            return;
        }
        instance = this;
    }
    void OnDestroyed() override { g_log->push_back(name() + ".destroyed"); }
};

// The run gets a fresh world. The expected log covers that world's teardown too, so objects still
// alive at the end of the run add their closing notes.
struct Row {
    const char* scenario;
    std::function<void(World&)> run;
    std::vector<std::string> expected;
};

// Under active parents, creation and activation run inside AddComponent. Hooks set on the returned
// probe are therefore in time for the first frame, but not for those two callbacks.
Probe* Make(World& w, const std::string& name, Transform* parent = nullptr) {
    return w.CreateObject(name, parent)->AddComponent<Probe>();
}

class Lifecycle : public ::testing::TestWithParam<Row> {};

TEST_P(Lifecycle, LogsInOrder) {
    std::vector<std::string> log;
    g_log = &log;
    {
        // The world must end while g_log still points at this test's log, or the teardown notes
        // would be lost. The redirect after the block comes before log itself goes out of scope.
        World w;
        GetParam().run(w);
    }
    g_log = &g_sink;
    EXPECT_EQ(log, GetParam().expected) << GetParam().scenario;
}

const Row kRows[] = {
    {"create, first frame, ticks, deferred destroy",
     [](World& w) {
         Probe* a = Make(w, "a");
         w.Step(1);
         // Destruction waits for the end of a frame, so the next step still gives a second a.frame
         // before a.deactivate. The repeated request adds no second pair of closing notes.
         w.Destroy(&a->sceneObject());
         w.Destroy(&a->sceneObject());  // twice is harmless
         w.Step(1);
     },
     {"a.create", "a.activate", "a.first", "a.frame", "a.frame", "a.deactivate", "a.destroyed"}},
    {"destroy self during a frame tick: the rest of the frame still runs for others",
     [](World& w) {
         Probe* a = Make(w, "a");
         Make(w, "b");
         // Destroy only marks a, so b still ticks in the same pass and a leaves when the frame
         // ends. In the second step b ticks alone; its closing notes come from the world's end.
         a->onFrame = [](Probe& p) { p.world().Destroy(&p.sceneObject()); };
         w.Step(2);
     },
     {"a.create", "a.activate", "b.create", "b.activate", "a.first", "b.first", "a.frame", "b.frame",
      "a.deactivate", "a.destroyed", "b.frame", "b.deactivate", "b.destroyed"}},
    {"destroy a later sibling now during a frame tick: it is skipped for the rest of the pass",
     [](World& w) {
         Probe* a = Make(w, "a");
         Probe* b = Make(w, "b");
         Ref<Probe> rb(b);
         a->onFrame = [rb](Probe& p) {
             // DestroyNow acts in the middle of the pass: b has had its first-frame call but never
             // gets a frame. The handle guards against using b after it is gone.
             if (rb) p.world().DestroyNow(&rb->sceneObject());
         };
         w.Step(1);
     },
     {"a.create", "a.activate", "b.create", "b.activate", "a.first", "b.first", "a.frame", "b.deactivate",
      "b.destroyed", "a.deactivate", "a.destroyed"}},
    {"an object made during a frame tick starts next frame",
     [](World& w) {
         Probe* a = Make(w, "a");
         a->onFrame = [](Probe& p) {
             // The count limits this to one new object. It is created and activated within the
             // call, but its first-frame call waits for frame 2, where it comes before a.frame
             // because first-frame calls precede the frame pass.
             if (p.frames == 1) Make(p.world(), "n");
         };
         w.Step(2);
     },
     // The world's end removes the last root first.
     {"a.create", "a.activate", "a.first", "a.frame", "n.create", "n.activate", "n.first", "a.frame",
      "n.frame", "n.deactivate", "n.destroyed", "a.deactivate", "a.destroyed"}},
    {"deactivating the parent during its first frame: the child never starts until reactivated",
     [](World& w) {
         Probe* p = Make(w, "p");
         Make(w, "c", &p->transform());
         // Deactivation reaches the child before its own first-frame call, so that call stays
         // pending and neither object ticks during the two steps. After reactivation only c gets a
         // first-frame call; p has already had its own.
         p->onFirstFrame = [](Probe& pr) { pr.sceneObject().SetActive(false); };
         w.Step(2);
         p->sceneObject().SetActive(true);
         w.Step(1);
     },
     {"p.create", "p.activate", "c.create", "c.activate", "p.first", "p.deactivate", "c.deactivate",
      "p.activate", "c.activate", "c.first", "p.frame", "c.frame", "p.deactivate", "c.deactivate",
      "c.destroyed", "p.destroyed"}},
    {"destroy during a destruction handler",
     [](World& w) {
         Probe* a = Make(w, "a");
         Probe* b = Make(w, "b");
         Ref<Probe> rb(b);
         a->onDestroyed = [rb](Probe& p) {
             // A request made while the frame's destructions are being carried out is served in
             // the same step, so rb is already stale when Step returns.
             if (rb) p.world().Destroy(&rb->sceneObject());
         };
         w.Destroy(&a->sceneObject());
         w.Step(1);
         EXPECT_FALSE(rb);
     },
     {"a.create", "a.activate", "b.create", "b.activate", "a.first", "b.first", "a.frame", "b.frame",
      "a.deactivate", "a.destroyed", "b.deactivate", "b.destroyed"}},
    {"instantiate inactive then activate: nothing runs before activation, then parent before child",
     [](World& w) {
         // The builder adds both probes before it switches the root off, yet neither is created at
         // that point: creation is held back while the template builds, and then until activation.
         Template t{"t", [](SceneObject& root) {
                        root.AddComponent<Probe>();
                        root.world().CreateObject("t.child", &root.transform())->AddComponent<Probe>();
                        root.SetActive(false);
                    }};
         SceneObject* o = w.Instantiate(t, {1, 2, 3}, Quaternion::Identity());
         // Marks the border between instantiation and activation: a creation note ahead of it
         // would mean that a callback ran too early.
         g_log->push_back("made");
         EXPECT_EQ(o->transform().position(), Vector3(1, 2, 3));
         o->SetActive(true);
         w.Step(1);
     },
     {"made", "t.create", "t.activate", "t.child.create", "t.child.activate", "t.first", "t.child.first",
      "t.frame", "t.child.frame", "t.deactivate", "t.child.deactivate", "t.child.destroyed", "t.destroyed"}},
    {"a single instance created twice: the second object is gone within the call",
     [](World& w) {
         // The static handle carries over from world to world, so the row starts by clearing it.
         Single::instance.Reset();
         w.CreateObject("first")->AddComponent<Single>();
         SceneObject* second = w.CreateObject("second");
         // Taken before the component is added, because the raw pointer is no longer valid once
         // AddComponent returns.
         Ref<SceneObject> r(second);
         second->AddComponent<Single>();
         EXPECT_FALSE(r);
         EXPECT_EQ(Single::instance->name(), "first");
     },
     {"first.create", "second.create", "second.destroyed", "first.destroyed"}},
    {"children are destroyed before their parent",
     [](World& w) {
         Probe* p = Make(w, "p");
         Make(w, "c", &p->transform());
         // The two directions differ: deactivation runs from parent to child, destruction from
         // child to parent.
         w.DestroyNow(&p->sceneObject());
     },
     {"p.create", "p.activate", "c.create", "c.activate", "p.deactivate", "c.deactivate", "c.destroyed",
      "p.destroyed"}},
};

INSTANTIATE_TEST_SUITE_P(Rows, Lifecycle, ::testing::ValuesIn(kRows));

TEST(Lifecycle, BuilderFieldsAreSeenByCreationHandler) {
    std::vector<std::string> log;
    g_log = &log;
    World w;
    int seen = -1;
    struct Configured : Behaviour {
        int value = 0;
        int* seen = nullptr;
        void OnCreate() override { *seen = value; }
    };
    // OnCreate writes through seen, so it must wait until the builder has filled in both fields.
    // Run from inside AddComponent, it would meet a null pointer.
    Template t{"c", [&](SceneObject& root) {
                   auto* c = root.AddComponent<Configured>();
                   c->value = 7;
                   c->seen = &seen;
               }};
    w.Instantiate(t);
    EXPECT_EQ(seen, 7);
    g_log = &g_sink;
}

TEST(Lifecycle, ObjectsKeptAcrossSceneLoadsAndSceneLoadProgress) {
    std::vector<std::string> log;
    g_log = &log;
    World w;
    w.RegisterScene("Game", [](World& world) { Make(world, "scenery"); });
    Probe* kept = Make(w, "kept");
    Probe* lost = Make(w, "lost");
    Ref<Probe> rk(kept), rl(lost);
    // Only kept is marked, so the load must remove lost and leave kept alive.
    w.DontDestroyOnLoad(&kept->sceneObject());
    auto load = w.LoadSceneAsync("Game");
    std::vector<float> progress;
    // The load advances only as the world steps. Taking a sample after each step shows that it
    // spans more than two frames, never goes backwards and ends at 1.
    while (!load->isDone) {
        w.Step(1);
        progress.push_back(load->progress);
    }
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GT(progress.size(), 2u);
    EXPECT_FLOAT_EQ(progress.back(), 1.f);
    EXPECT_TRUE(rk);
    EXPECT_FALSE(rl);
    ASSERT_NE(w.Find("scenery"), nullptr);
    EXPECT_EQ(w.activeScene().name(), "Game");
    // The world is torn down after this line, so the closing notes of the objects still alive go
    // to the sink.
    g_log = &g_sink;
}

}  // namespace

namespace {
// Narrowing the access of an override does not affect virtual calls made through the base class,
// so the world must tick this one like any other.
class ProtectedTicker : public platform::Behaviour {
public:
    int frames = 0;

protected:
    void OnFrame() override { ++frames; }
};

TEST(Lifecycle, ProtectedTickOverridesAreTicked) {
    platform::World w;
    auto* t = w.CreateObject("t")->AddComponent<ProtectedTicker>();
    w.Step(3);
    EXPECT_EQ(t->frames, 3);
}
}  // namespace
