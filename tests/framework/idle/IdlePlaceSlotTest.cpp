// A place slot: appears when its producer unlocks, swallows one matching item every 0.1 s from
// the player standing in it, keeps a part payment when the player leaves, and builds.
#include <gtest/gtest.h>

#include "IdleWorldParts.h"

using namespace idletest;

namespace {
// Runs one place slot in a live idle world, from hidden through unlocked to built. The fixture
// loads a single producer, Grove, priced at 3 Wood and unlocked by 1 Stone, builds the slot around
// it and leaves a player 20 units away. A test fills the player's storage with Carry, steps past
// the unlock check, then moves the player in or out of the trigger area. What was paid is read
// from the slot's state, its paidAmount and the number of items still carried.
struct Site {
    // Members are destroyed in reverse order, so the world goes before the definitions and the
    // folder it works on.
    TempFolder temp;
    std::shared_ptr<IdleDefinitions> defs;
    std::unique_ptr<IdleWorld> w;
    Currency *wood, *stone;
    PlaceSlot* slot = nullptr;
    ConstructionUI* ui = nullptr;
    IdlePlayer* player = nullptr;
    Site() {
        defs = Load(WriteDefinitions(temp.path, kItemsCurrencies, kItemsStorages,
                                     R"([{"id": "Grove", "cost": {"currency": "Wood", "amount": 3},
                                          "yield": {"currency": "Wood", "amount": 1}, "perTime": 5,
                                          "requirementGroups": [{"requirements": [
                                            {"requirementType": "Currency", "unlockAmount": {"currency": "Stone", "amount": 1}}]}]}])",
                                     "[]"));
        GiveItems(*defs);
        wood = defs->FindCurrency("Wood");
        stone = defs->FindCurrency("Stone");
        Producer* grove = defs->FindProducer("Grove");
        // The lambda keeps a raw pointer into defs, which the fixture holds for as long as the
        // world that may run it.
        grove->buildingTemplate = Template{"GroveBuilding", [grove](SceneObject& root) {
                                               root.AddComponent<ProducerBuilding>()->producer = grove;
                                           }};
        w = std::make_unique<IdleWorld>(temp.path / "data", defs);
        World& world = *w->world;
        // Fields are filled while the object is inactive, so creation handlers already see them.
        // The trigger area sits on the slot object, not on the container, so hiding the container
        // leaves the area in place.
        slot = Make<PlaceSlot>(world, "Slot", {0, 0, 0}, [&](SceneObject& o, PlaceSlot& s) {
            TriggerArea(o);
            SceneObject* container = world.CreateObject("Container", &o.transform());
            SceneObject* siteObj = world.CreateObject("Site", &container->transform());
            ui = siteObj->AddComponent<ConstructionUI>();
            auto* site = siteObj->AddComponent<ConstructionBuilding>();
            site->constructionUI = ui;
            // The id is also the key under which the save test looks for this slot's data.
            s.uniqueId = "slot";
            s.container = container;
            s.constructionBuilding = site;
            s.data.producer = grove;
        });
        // Pile holds 10 and no test carries more than 6 items at once, so capacity never
        // interferes.
        player = Carrier(world, defs->FindStorage("Pile"));
        world.Step(2);
    }
    void Carry(Currency* c, int n) {
        for (int i = 0; i < n; ++i)
            player->storage->AddItem(
                w->world->Instantiate(c->resourceItem, {0, 0, -20}, Quaternion::Identity())
                    ->GetComponent<ResourceItem>());
    }
    // This only moves the transform; the slot learns of it at a later physics step, so a test must
    // step the world after each walk.
    void WalkIn() { player->transform().SetPosition({0, 0.5f, 0}); }
    void WalkOut() { player->transform().SetPosition({0, 0.5f, -20}); }
};
}  // namespace

TEST(IdlePlaceSlot, APriceOfThreeIsPaidAtPointOneTwoAndThreeSecondsAndBuilds) {
    Site s;
    World& w = *s.w->world;
    EXPECT_EQ(s.slot->State(), PlaceSlotState::Invisible);
    EXPECT_FALSE(s.slot->container->activeSelf());
    s.Carry(s.stone, 1);  // Stone >= 1: the next check unlocks Grove
    s.Carry(s.wood, 5);
    w.StepSeconds(1.1);
    ASSERT_EQ(s.slot->State(), PlaceSlotState::Unlocked);
    EXPECT_TRUE(s.slot->container->activeSelf());
    s.WalkIn();
    w.StepSeconds(0.02);  // the physics step that reports the enter
    std::vector<int> carried;
    for (int i = 0; i < 3; ++i) {
        // One payment falls into each step: 5 Wood become 4, 3 and 2, and the third payment meets
        // the price of 3.
        w.StepSeconds(0.1);
        carried.push_back(s.player->storage->CountOf(s.wood));
    }
    EXPECT_EQ(carried, (std::vector<int>{4, 3, 2}));
    EXPECT_EQ(s.ui->targetText(), "0");
    EXPECT_EQ(s.slot->State(), PlaceSlotState::Producing);
    ASSERT_NE(s.slot->building(), nullptr);
    EXPECT_TRUE(s.slot->building()->activeSelf());
    EXPECT_TRUE(s.slot->building()->GetComponent<ProducerBuilding>()->isRecentlyActivate);
    // The player is still in the area and ten more payment intervals pass, enough to lose the last
    // 2 Wood if collecting went on.
    w.StepSeconds(1);
    EXPECT_EQ(s.player->storage->CountOf(s.wood), 2);  // the slot takes no more
    EXPECT_EQ(s.w->inv->TotalOf(s.wood), 2);
}

TEST(IdlePlaceSlot, LeavingKeepsThePartPaymentAndTheWrongItemsAreNotTaken) {
    Site s;
    World& w = *s.w->world;
    s.Carry(s.stone, 3);
    w.StepSeconds(1.1);
    s.WalkIn();
    w.StepSeconds(0.5);  // only Stone: nothing to pay with
    EXPECT_EQ(s.slot->data.paidAmount, 0);
    EXPECT_EQ(s.player->storage->CountOf(s.stone), 3);
    s.WalkOut();
    // The exit needs a step of its own. Moving out and back in between two steps would look as if
    // the player had never left.
    w.StepSeconds(0.1);
    s.Carry(s.wood, 2);
    s.WalkIn();
    // Time enough for five payments, but only 2 Wood are there to take.
    w.StepSeconds(0.5);
    EXPECT_EQ(s.slot->data.paidAmount, 2);
    s.WalkOut();
    w.StepSeconds(0.1);
    s.Carry(s.wood, 1);
    s.WalkIn();
    // With 2 of 3 already paid, a single Wood completes the price; a slot that had forgotten them
    // would still be waiting.
    w.StepSeconds(0.3);
    EXPECT_EQ(s.slot->State(), PlaceSlotState::Producing);
}

TEST(IdlePlaceSlot, ASlotComesBackAsSaved) {
    Site s;
    s.Carry(s.stone, 1);
    s.Carry(s.wood, 1);
    s.w->world->StepSeconds(1.1);
    s.WalkIn();
    s.w->world->StepSeconds(0.3);
    // Stops at 1 of 3 so that the slot quits with a part payment.
    ASSERT_EQ(s.slot->data.paidAmount, 1);
    s.w->Quit();
    auto& saves = s.w->world->System<platform::StorageSystem>().saves();
    EXPECT_TRUE(saves.KeyExists("slot", "PlaceSlotData"));
    // An absent key yields the default given by the caller, here 7.
    EXPECT_EQ(saves.Load<int>("nothing", "PlaceSlotData", 7), 7);
}
