// Buildings: a cycle's time and progress, a yield into too little room, offline catch-up bounded
// by the room left (also with perTime 0), and a crafter that eats nothing while its output is full.
#include <gtest/gtest.h>

#include "IdleWorldParts.h"

using namespace idletest;

namespace {
// Steps a world by set amounts of time and checks what its producer and crafter buildings put into
// their output storages. Island writes and loads a definition set around the producers a test
// passes in and opens a world on it; Producer then places an output storage and a building wired
// to it. The offline tests quit the first world, then open a second one on the same folder and
// definitions with the clock 100 s later, so that the new inventory has time away to hand to the
// building.
struct Island {
    TempFolder temp;
    std::shared_ptr<IdleDefinitions> defs;
    // Declared after temp and defs and so destroyed before them: the world goes while its folder
    // and definitions still exist.
    std::unique_ptr<IdleWorld> w;
    Currency* wood = nullptr;
    Island(const std::string& producers, double clock = 1e9) {
        defs = Load(WriteDefinitions(temp.path, kItemsCurrencies, kItemsStorages, producers, "[]"));
        GiveItems(*defs);
        wood = defs->FindCurrency("Wood");
        w = std::make_unique<IdleWorld>(temp.path / "data", defs, clock);
    }
    // The id must name a producer in the loaded set. Passing recent as true marks the building as
    // just built, which keeps it out of the offline catch-up.
    ProducerBuilding* Producer(const char* id, Storage* room, bool recent = false) {
        auto* out = StorageAt<OutputStorage>(*w->world, "", {0, 0, 5}, room, wood);
        return Make<ProducerBuilding>(*w->world, id, {0, 0, 5}, [&](SceneObject&, ProducerBuilding& b) {
            b.producer = defs->FindProducer(id);
            b.outputStorage = out;
            b.isRecentlyActivate = recent;
        });
    }
};
}  // namespace

TEST(IdleProducer, PerTimeTwoMakesAnItemInAboutTwoSecondsWithRisingProgress) {
    Island isl(R"([{"id": "T", "yield": {"currency": "Wood", "amount": 1}, "perTime": 2}])");
    auto* b = isl.Producer("T", isl.defs->FindStorage("Pile"));
    std::vector<float> progress;
    b->OnBuildingProgressChanged.Subscribe(&progress, 0, [&](float p) { progress.push_back(p); });
    isl.w->world->Step(1);  // first frame
    // 1.95 s stops just short of the 2 s cycle and the next 0.1 s passes it, so the item has to
    // appear in between.
    isl.w->world->StepSeconds(1.95);
    EXPECT_EQ(b->outputStorage->ItemsCount(), 0);
    isl.w->world->StepSeconds(0.1);
    EXPECT_EQ(b->outputStorage->ItemsCount(), 1);
    // Progress reported on every frame gives about 120 values for this cycle. The assertion also
    // guards front() and max_element below against an empty list.
    ASSERT_GT(progress.size(), 100u);
    // One frame of 1/60 s is 1/120 of a 2 s cycle.
    EXPECT_NEAR(progress.front(), 1.f / 120, 1e-3);
    EXPECT_GE(*std::max_element(progress.begin(), progress.end()), 0.99f);
    EXPECT_EQ(b->miningTimer() < 0.1f, true);  // back to the start of a cycle
}

TEST(IdleProducer, AYieldOfThreeIntoRoomForTwoMakesTwo) {
    Island isl(R"([{"id": "T", "yield": {"currency": "Wood", "amount": 3}, "perTime": 0.5}])");
    auto* b = isl.Producer("T", isl.defs->FindStorage("Small"));
    // Long enough for one cycle of 0.5 s but not for two. That cycle yields 3 into a storage for
    // 2, and itemsMade counts only the items that found room.
    isl.w->world->StepSeconds(0.6);
    EXPECT_EQ(b->outputStorage->ItemsCount(), 2);
    EXPECT_EQ(b->itemsMade(), 2);
}

TEST(IdleProducer, OfflineCyclesRoundUpAndStopAtTheRoomLeft) {
    // After 100 s away, 100 / 30 = 3.33 cycles round up to 4, which makes 4 items at a yield of 1.
    // At a yield of 5 the same cycles would make 20, but the room ends it at 2. With perTime 0
    // there is no cycle length to divide by, so only the room left, 10 at most, can end the
    // catch-up.
    struct Row {
        const char* producers;
        const char* room;
        int expected;
        bool onlineFillsFirst = false;  // perTime 0 makes an item every frame before the catch-up
    } rows[] = {
        {R"([{"id": "T", "yield": {"currency": "Wood", "amount": 1}, "perTime": 30}])", "Pile",
         4},  // 3.33 cycles
        {R"([{"id": "T", "yield": {"currency": "Wood", "amount": 5}, "perTime": 30}])", "Small",
         2},  // room for 2
        {R"([{"id": "T", "yield": {"currency": "Wood", "amount": 1}, "perTime": 0}])", "Pile", 10,
         true},  // ends
    };
    for (const Row& r : rows) {
        Island isl(r.producers);
        { isl.w->Quit(); }
        isl.w.reset();
        isl.w.reset();
        isl.w = std::make_unique<IdleWorld>(isl.temp.path / "data", isl.defs, 1e9 + 100);
        ASSERT_EQ(isl.w->inv->state.offlineSeconds, 100);
        auto* b = isl.Producer("T", isl.defs->FindStorage(r.room));
        isl.w->world->SetTimeScale(1);
        // Only the catch-up: it comes one second after the first frame; production is slower.
        isl.w->world->StepSeconds(1.05);
        // Here the frames before the catch-up already make items, so the offline share is not
        // checked, only the final count.
        if (r.onlineFillsFirst) {
            b->LoadOfflineItems();  // again, on a full pile: returns at once
        } else {
            EXPECT_EQ(b->offlineItemsMade(), r.expected) << r.producers;
        }
        EXPECT_EQ(b->outputStorage->ItemsCount(), r.expected) << r.producers;
    }
}

TEST(IdleProducer, ABuildingJustBuiltByASlotMakesNothingOffline) {
    Island isl(R"([{"id": "T", "yield": {"currency": "Wood", "amount": 1}, "perTime": 30}])");
    isl.w->Quit();
    isl.w.reset();
    isl.w = std::make_unique<IdleWorld>(isl.temp.path / "data", isl.defs, 1e9 + 100);
    auto* b = isl.Producer("T", isl.defs->FindStorage("Pile"), true);
    // Goes past the moment of the catch-up, one second after the first frame, so a count of 0
    // means it was skipped and not that it is still to come.
    isl.w->world->StepSeconds(1.5);
    EXPECT_EQ(b->offlineItemsMade(), 0);
}

TEST(IdleCrafter, ConsumesOneOfEachInputPerItemAndNothingWhileTheOutputIsFull) {
    Island isl(R"([{"id": "Mill", "yield": {"currency": "Plank", "amount": 1}, "perTime": 0.5}])");
    World& w = *isl.w->world;
    Currency* stone = isl.defs->FindCurrency("Stone");
    auto* inWood = StorageAt<InputStorage>(w, "", {-3, 0, 5}, isl.defs->FindStorage("Pile"), isl.wood);
    auto* inStone = StorageAt<InputStorage>(w, "", {3, 0, 5}, isl.defs->FindStorage("Pile"), stone);
    auto* out = StorageAt<OutputStorage>(w, "", {0, 0, 8}, isl.defs->FindStorage("Small"),
                                         isl.defs->FindCurrency("Plank"));
    std::vector<std::pair<int, bool>> finished;
    auto* mill = Make<CrafterBuilding>(w, "Mill", {0, 0, 5}, [&](SceneObject&, CrafterBuilding& c) {
        c.producer = isl.defs->FindProducer("Mill");
        c.outputStorage = out;
        c.inputStorages = {inWood, inStone};
    });
    mill->OnBuildingProgressFinished.Subscribe(&finished, 0,
                                               [&](int n, bool full) { finished.emplace_back(n, full); });
    Fill(*inWood, isl.wood, 5);
    w.StepSeconds(1);
    EXPECT_EQ(out->ItemsCount(), 0);  // one input empty: no progress
    // back() below needs at least one event.
    ASSERT_FALSE(finished.empty());
    // The event also comes when no item could be made: a count of 0, and false because the output
    // still has room.
    EXPECT_EQ(finished.back(), std::make_pair(0, false));
    Fill(*inStone, stone, 5);
    // Just over one cycle of 0.5 s, so one item is made and each input goes from 5 to 4.
    w.StepSeconds(0.55);
    EXPECT_EQ(out->ItemsCount(), 1);
    EXPECT_EQ(inWood->ItemsCount(), 4);
    EXPECT_EQ(inStone->ItemsCount(), 4);
    // 3 s would be enough for six cycles, but the inputs drop only from 4 to 3: a full output
    // stops the mill before it takes anything.
    w.StepSeconds(3);  // the output holds 2: full after one more
    EXPECT_EQ(out->ItemsCount(), 2);
    EXPECT_EQ(inWood->ItemsCount(), 3);
    EXPECT_EQ(inStone->ItemsCount(), 3);
    // The room is what refuses here, as both inputs still hold 3. The null result must leave them
    // untouched, or offline catch-up would eat inputs for nothing.
    EXPECT_EQ(mill->GenerateResource(), nullptr);  // asked directly, as offline catch-up does
    EXPECT_EQ(inWood->ItemsCount(), 3);
    EXPECT_TRUE(finished.back().second);
}
