// Quit and background: every created behaviour hears it, active or not, before the event's
// subscribers; quit comes once; behaviours never created hear nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/World.h"

using namespace platform;

namespace {
struct QuitProbe : Behaviour {
    std::vector<std::string>* log = nullptr;
    void OnApplicationQuit() override { log->push_back(name() + ".quit"); }
    void OnApplicationPause(bool paused) override {
        log->push_back(name() + (paused ? ".pause" : ".resume"));
    }
};

QuitProbe* Probe(World& w, const char* name, std::vector<std::string>& log, Transform* parent = nullptr) {
    auto* p = w.CreateObject(name, parent)->AddComponent<QuitProbe>();
    p->log = &log;
    return p;
}
}  // namespace

TEST(ApplicationQuit, ReachesActiveAndDeactivatedBehavioursOnceThenTheEvent) {
    World world;
    std::vector<std::string> log;
    Probe(world, "a", log);
    auto* b = Probe(world, "b", log);
    b->sceneObject().SetActive(false);  // created, then switched off: it still has data to keep
    // Made inactive from the start: never created, so it has nothing to say.
    SceneObject* off = world.CreateObject("off");
    off->SetActive(false);
    Probe(world, "c", log, &off->transform());
    world.OnApplicationQuitAction.Subscribe(&log, 0, [&] { log.push_back("event"); });
    world.Step(1);
    world.ApplicationQuit();
    world.ApplicationQuit();
    EXPECT_EQ(log, (std::vector<std::string>{"a.quit", "b.quit", "event"}));
    EXPECT_TRUE(world.quitting());
}

TEST(ApplicationQuit, PauseAndResumeComeEachTime) {
    World world;
    std::vector<std::string> log;
    Probe(world, "a", log);
    world.ApplicationPause(true);
    world.ApplicationPause(false);
    world.ApplicationPause(true);
    EXPECT_EQ(log, (std::vector<std::string>{"a.pause", "a.resume", "a.pause"}));
}

TEST(ApplicationQuit, AHandlerMayDestroyOthersSafely) {
    World world;
    std::vector<std::string> log;
    auto* a = Probe(world, "a", log);
    auto* b = Probe(world, "b", log);
    Ref<SceneObject> bObj = &b->sceneObject();
    world.OnApplicationQuitAction.Subscribe(&log, 0, [&] { log.push_back("event"); });
    struct Killer : Behaviour {
        Ref<SceneObject> victim;
        void OnApplicationQuit() override {
            if (auto* v = victim.Get()) world().DestroyNow(v);
        }
    };
    a->sceneObject().AddComponent<Killer>()->victim = bObj;
    world.ApplicationQuit();
    EXPECT_EQ(log, (std::vector<std::string>{"a.quit", "event"}));
}
