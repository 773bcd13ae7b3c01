// The persisted switches and the background scene loader.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "framework/managers/LoadAsyncManager.h"
#include "framework/managers/PersistManager.h"
#include "platform/storage/StorageSystem.h"

using namespace platform;
using VorletGame::Managers::LoadAsyncManager;
using VorletGame::Managers::PersistManager;

namespace {

// Checks the saved on/off switches in both directions, from stored number to switch and from
// switch to file, and then the background scene loader. Each case gets its own World, because the
// managers are reached through a shared Instance() and must start fresh. The loader test gathers
// the progress callbacks with their frame numbers and judges their order once the load is over.
TEST(PersistManager, StoredValuesReadAsSwitchesFromTheFirstFrame) {
    // Of these, only a stored 0 reads as off; an absent value, 2 and -1 all read as on.
    struct Case {
        bool stored;
        int value;
        bool on;
    } cases[] = {{false, 0, true}, {true, 1, true}, {true, 2, true}, {true, -1, true}, {true, 0, false}};
    for (const Case& c : cases) {
        World w;
        if (c.stored) PlayerPrefs::SetInt("HapticsEnabled", c.value);
        PersistManager* pm = PersistManager::Instance();
        EXPECT_TRUE(pm->HapticsEnabled());  // before its first frame: on whatever is stored
        w.Step(1);
        EXPECT_EQ(pm->HapticsEnabled(), c.on) << c.value;
        EXPECT_TRUE(pm->SoundsEnabled());
    }
}

TEST(PersistManager, TurningASwitchOffWritesZeroAndFlushesAtOnce) {
    // The process id keeps parallel runs out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("bd-persist-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    World w;
    auto& storage = w.System<StorageSystem>();
    // Opened before the manager exists, so that its reads and writes go to this folder.
    storage.Open(dir);
    PersistManager* pm = PersistManager::Instance();
    w.Step(1);
    // Taken after the first frame, so start-up writes do not count.
    int writes = storage.prefs().WriteCount();
    pm->SetSoundsEnabled(false);
    EXPECT_EQ(storage.prefs().WriteCount(), writes + 1);  // before the frame ends
    // A second store reads the file itself. The default of 1 would show up if the 0 had not
    // reached the disk.
    PreferenceStore onDisk;
    onDisk.Open(dir / "prefs.json");
    EXPECT_EQ(onDisk.GetInt("SoundsEnabled", 1), 0);
    std::filesystem::remove_all(dir);
}

TEST(LoadAsyncManager, ReportsProgressFromTheNextFrameThenCompletesWithTheScene) {
    World w;
    w.RegisterScene("Splash", [](World&) {});
    w.RegisterScene("Game", [](World& world) { world.CreateObject("level"); });
    struct Report {
        float progress;
        bool done;
        Scene* scene;
        int64_t frame;
    };
    std::vector<Report> reports;
    LoadAsyncManager* m = LoadAsyncManager::Instance();
    w.Step(1);
    int64_t asked = w.time().frameCount;
    // Scenes are numbered in the order registered, so 1 is Game.
    m->LoadSceneAsync(1, [&](float p, bool d, Scene* s) {
        reports.push_back({p, d, s, w.time().frameCount});
    });
    w.Step(12);
    ASSERT_GE(reports.size(), 2u);
    EXPECT_FALSE(reports.front().done);
    EXPECT_EQ(reports.front().scene, nullptr);
    EXPECT_EQ(reports.front().frame, asked + 1);
    EXPECT_TRUE(reports.back().done);
    ASSERT_NE(reports.back().scene, nullptr);
    EXPECT_EQ(reports.back().scene->name(), "Game");
    // Writing i + 1 < size leaves out the last report without subtracting from an unsigned size.
    for (size_t i = 0; i + 1 < reports.size(); ++i) EXPECT_FALSE(reports[i].done);
    EXPECT_TRUE(m->isDone());
    EXPECT_NE(w.Find("level"), nullptr);
}

}  // namespace
