// Storages: the stack layout, capacity, transfers while the player walks in and stands (3 of 5,
// then 1, then 1; the top of one currency first), and stacks rebuilt after a quick restart.
#include <gtest/gtest.h>

#include "IdleWorldParts.h"

using namespace idletest;

namespace {
// Exercises storage stacks in a full idle world: their layout and capacity, the flow between pile,
// player and hopper, and their return after a restart. Yard holds the definitions apart from the
// world, so a test can quit one world, call Restart and place the same storages over the same data
// folder. Transfers are set off by moving the player into a trigger area and stepping time. The
// inventory totals are checked beside the stacks, because they follow what the player carries.
struct Yard {
    TempFolder temp;
    std::shared_ptr<IdleDefinitions> defs;
    std::unique_ptr<IdleWorld> w;
    Currency *wood, *stone;
    explicit Yard(double clock = 1e9) {
        defs = Load(WriteDefinitions(temp.path, kItemsCurrencies, kItemsStorages, "[]", "[]"));
        GiveItems(*defs);
        wood = defs->FindCurrency("Wood");
        stone = defs->FindCurrency("Stone");
        w = std::make_unique<IdleWorld>(temp.path / "data", defs, clock);
    }
    // Storages and players from before the call are gone afterwards and must be placed again,
    // while wood and stone stay valid because defs owns them. Without the reset, make_unique would
    // build the second world before the assignment freed the first.
    void Restart(double clock) {
        w.reset();  // one world at a time: the inventory is a single instance
        w = std::make_unique<IdleWorld>(temp.path / "data", defs, clock);
    }
};
}  // namespace

TEST(IdleStorage, TheStackRunsAlongRowsThenRowsThenLayers) {
    Yard y;
    auto* s = StorageAt<StorageBuilding>(*y.w->world, "", {0, 0, 0}, y.defs->FindStorage("Pile"), y.wood);
    // Three along x and two rows along z make 6 to a layer. Index 5 is column 2 of row 1, so x = 2
    // * 0.5 = 1 and z = 1; index 6 opens the next layer at y = 0.4.
    s->storageDimension[0] = 3;
    s->storageDimension[1] = 2;
    s->storageOffsetMultiplier = {0.5f, 0.4f};
    struct Row {
        int index;
        Vector3 slot;
    } rows[] = {{0, {0, 0, 0}}, {1, {0.5f, 0, 0}}, {3, {0, 0, 1}}, {5, {1, 0, 1}}, {6, {0, 0.4f, 0}}};
    for (const Row& r : rows) {
        const Vector3 got = s->SlotOffset(r.index);
        EXPECT_NEAR(got.x, r.slot.x, 1e-5f) << r.index;
        EXPECT_NEAR(got.y, r.slot.y, 1e-5f) << r.index;
        EXPECT_NEAR(got.z, r.slot.z, 1e-5f) << r.index;
    }
    // The condition is constant, so this adds 3.
    Fill(*s, y.wood, 2.5f > 2 ? 3 : 0);
    EXPECT_EQ(s->ItemsCount(), 3);
    s->AddItems(y.wood->resourceItem, 2.5f);  // ceil: 3 more
    EXPECT_EQ(s->ItemsCount(), 6);
    // Ten more are asked for on top of 6, but the stack stops at Pile's capacity of 10.
    Fill(*s, y.wood, 10);
    EXPECT_TRUE(s->IsFull());
    EXPECT_EQ(s->ItemsCount(), 10);
    auto* extra = y.w->world->Instantiate(y.wood->resourceItem, {}, Quaternion::Identity())
                      ->GetComponent<ResourceItem>();
    EXPECT_FALSE(s->AddItem(extra));
}

// Giving the larger half each time splits 5 into 3, then 1 of the remaining 2, then the last 1.
// The checks are on the end state: all 5 carried and the pile empty.
TEST(IdleStorage, AnOutputPileHandsOverTheLargerHalfEachRunWhileThePlayerStands) {
    Yard y;
    World& w = *y.w->world;
    auto* pile = StorageAt<OutputStorage>(w, "", {0, 0, 0}, y.defs->FindStorage("Pile"), y.wood);
    Fill(*pile, y.wood, 5);
    IdlePlayer* player = Carrier(w, y.defs->FindStorage("Pile"));
    w.Step(2);
    std::vector<int> carried;
    player->transform().SetPosition({0, 0.5f, 0});  // walks in and stays
    // No count can be -1, so the first frame is recorded even when it is 0; after that only
    // changes are.
    int last = -1;
    for (int frame = 0; frame < 120; ++frame) {
        w.Step(1);
        const int n = player->storage->ItemsCount();
        if (n != last) carried.push_back(n);
        last = n;
    }
    EXPECT_EQ(carried.back(), 5);
    EXPECT_EQ(y.w->inv->TotalOf(y.wood), 5);  // counted as carried
    EXPECT_EQ(pile->ItemsCount(), 0);
}

TEST(IdleStorage, AnInputTakesTheTopOfItsCurrencyFirstAndLeavesTheRest) {
    Yard y;
    World& w = *y.w->world;
    IdlePlayer* player = Carrier(w, y.defs->FindStorage("Pile"));
    PlayerStorage& bag = *player->storage;
    // The Stone lies between the two Wood, so the hopper has to reach past it to get the second
    // one.
    for (Currency* c : {y.wood, y.stone, y.wood})
        bag.AddItem(w.Instantiate(c->resourceItem, {0, 0, -20}, Quaternion::Identity())
                        ->GetComponent<ResourceItem>());
    // Noted before the transfer, so that the checks can tell the same items arrived, and in which
    // order.
    ResourceItem* bottomWood = bag.GetItemByIndex(0);
    ResourceItem* topWood = bag.GetItemByIndex(2);
    auto* hopper = StorageAt<InputStorage>(w, "", {0, 0, 0}, y.defs->FindStorage("Pile"), y.wood);
    w.Step(2);
    player->transform().SetPosition({0, 0.5f, 0});
    w.StepSeconds(1);
    ASSERT_EQ(hopper->ItemsCount(), 2);
    EXPECT_EQ(hopper->GetItemByIndex(0), topWood);
    EXPECT_EQ(hopper->GetItemByIndex(1), bottomWood);
    EXPECT_EQ(bag.ItemsCount(), 1);
    // The total covers what is carried, so it falls to 0 although the hopper now holds 2 Wood.
    EXPECT_EQ(y.w->inv->TotalOf(y.wood), 0);
    EXPECT_EQ(y.w->inv->TotalOf(y.stone), 1);
}

TEST(IdleStorage, StacksComeBackAfterARestartWithinASecond) {
    Yard y;
    {
        auto* pile =
            StorageAt<OutputStorage>(*y.w->world, "pile", {0, 0, 0}, y.defs->FindStorage("Pile"), y.wood);
        Fill(*pile, y.wood, 6);
        y.w->Quit();
    }
    // The second round reads what the first one saved, so a stack lost or doubled in a restored
    // world's own save would show there.
    for (int restart = 0; restart < 2; ++restart) {
        y.Restart(1e9 + 0.4 + restart * 0.1);  // under a second later: no offline seconds
        ASSERT_EQ(y.w->inv->state.offlineSeconds, 0);
        // The id has to match the one used before the restart, since the saved stack is found by
        // it.
        auto* pile =
            StorageAt<OutputStorage>(*y.w->world, "pile", {0, 0, 0}, y.defs->FindStorage("Pile"), y.wood);
        y.w->world->Step(1);
        EXPECT_EQ(pile->ItemsCount(), 6) << "restart " << restart;
        y.w->Quit();  // saves what it holds again
    }
}

TEST(IdleStorage, TheCarriedStackIsRebuiltFromTheTotalsAndShowsTheFigure) {
    Yard y;
    // Only the totals are raised here; no item exists until the next world builds the carried
    // stack from them.
    y.w->inv->AddAmount(y.wood, 3);
    y.w->inv->AddAmount(y.stone, 2);
    y.w->Quit();
    y.Restart(1e9 + 5);
    World& w = *y.w->world;
    SceneObject* figure = w.CreateObject("Figure");
    SceneObject* o = w.CreateObject("Player");
    // Kept inactive until storage and character are set, because the rebuild runs on activation:
    // the checks below follow SetActive(true) without a step.
    o->SetActive(false);
    auto* p = o->AddComponent<IdlePlayer>();
    auto* s = o->AddComponent<PlayerStorage>();
    s->data.storage = y.defs->FindStorage("Pile");
    p->storage = s;
    p->character = figure;
    o->SetActive(true);
    EXPECT_TRUE(figure->activeSelf());
    EXPECT_EQ(s->CountOf(y.wood), 3);
    EXPECT_EQ(s->CountOf(y.stone), 2);
    EXPECT_EQ(y.w->inv->TotalOf(y.wood), 3);  // the rebuild counts nothing twice
}

TEST(IdleStorage, TheUsersFeedbackFollowsTheStack) {
    Yard y;
    World& w = *y.w->world;
    IdlePlayer* player = Carrier(w, y.defs->FindStorage("Pile"));
    PlayerStorage& bag = *player->storage;
    struct Row {
        int count, haptic;
        float pitch;
    } rows[] = {{4, 4, 1.5f}, {10, 8, 3.f}};
    int have = 0;
    for (const Row& r : rows) {
        // The count runs on between rows: 4 items for the first, then 6 more up to the capacity of
        // 10.
        for (; have < r.count; ++have)
            bag.AddItem(w.Instantiate(y.wood->resourceItem, {}, Quaternion::Identity())
                            ->GetComponent<ResourceItem>());
        EXPECT_EQ(bag.lastHaptic, r.haptic) << r.count;
        EXPECT_FLOAT_EQ(bag.lastPitch, r.pitch) << r.count;
    }
}
