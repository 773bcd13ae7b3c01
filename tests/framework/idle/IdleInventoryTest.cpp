// The inventory: totals and Deduct, truncated prices, requirement groups left to right, the
// production sum with its perks, the unlock cascade, purchases, and the saved state with its
// offline seconds (finer than a second, never for a clock set back, capped).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>

#include "IdleFixture.h"

using namespace idletest;

namespace {
// Drives one inventory in a world of its own and checks the state it keeps: currency totals and
// the lists of unlocked producers and upgrades. Adding amounts, buying and UpdateUnlocks change
// that state, events report the unlocks, and the save tests carry it from one world to the next
// through the data folder. Each test makes its own Fixture, so none sees another's saves. The
// small set below forms a chain: a Gem total opens P2, P2 opens Axe, and Axe opens both Pile and
// Late.
const char* kCurrencies = R"([{"id": "Wood"}, {"id": "Gem"}])";
const char* kStorages = R"([{"id": "Pile", "requirementGroups": [{"requirements": [
    {"requirementType": "Upgrade", "unlockUpgrade": "Axe"}]}]}])";
// P1 and P2 yield Wood; Late needs the free upgrade Axe, which needs P2.
const char* kProducers = R"([
  {"id": "P1", "yield": {"currency": "Wood", "amount": 1}, "cost": {"currency": "Wood", "amount": 9.9}},
  {"id": "P2", "yield": {"currency": "Wood", "amount": 2}, "isUnlocked": false,
   "requirementGroups": [{"requirements": [{"requirementType": "Currency", "unlockAmount": {"currency": "Gem", "amount": 0}}]}]},
  {"id": "Late", "yield": {"currency": "Gem", "amount": 1},
   "requirementGroups": [{"requirements": [{"requirementType": "Upgrade", "unlockUpgrade": "Axe"}]}]},
  {"id": "Big", "yield": {"currency": "Wood", "amount": 1}, "cost": {"currency": "Wood", "amount": 3e9}}])";
// Axe has no cost and Saw costs 5 Wood, which separates an upgrade owned as soon as it unlocks
// from one that must be bought. The order of Axe's perks matters: it multiplies first and adds
// afterwards.
const char* kUpgrades = R"([
  {"id": "Axe", "upgradePerks": [
     {"type": "Producer", "targetProducer": "P2", "operation": "Multiply", "amount": 2},
     {"type": "Currency", "targetCurrency": "Wood", "operation": "Add", "amount": 1}],
   "requirementGroups": [{"requirements": [{"requirementType": "Producer", "unlockProducer": {"producer": "P2", "amount": 3}}]}]},
  {"id": "Saw", "cost": {"currency": "Wood", "amount": 5}}])";

// Members are built in the order declared: the folder, then the set loaded from it, then the
// pointers looked up in that set.
struct Fixture {
    TempFolder temp;
    std::shared_ptr<IdleDefinitions> defs =
        Load(WriteDefinitions(temp.path, kCurrencies, kStorages, kProducers, kUpgrades));
    Currency* wood = defs->FindCurrency("Wood");
    Currency* gem = defs->FindCurrency("Gem");
};
}  // namespace

TEST(IdleTotals, ClampAtZeroAndDeductPaysOnlyWhatIsThere) {
    Fixture f;
    IdleWorld w(f.temp.path / "data", f.defs);
    IdleInventory& inv = *w.inv;
    EXPECT_FALSE(inv.Deduct(f.wood, 0));  // never had a total: like an unaffordable price
    inv.AddAmount(f.wood, 3);
    // 3 - 5 would be -2; the total is held at 0 and the call returns false.
    EXPECT_FALSE(inv.AddAmount(f.wood, -5));
    EXPECT_EQ(inv.TotalOf(f.wood), 0);
    ASSERT_NE(inv.state.Total(f.wood), nullptr);  // present at 0 from now on
    inv.AddAmount(f.wood, 5);
    // A negative amount still lowers the total: 5 becomes 3, not 7.
    EXPECT_TRUE(inv.RemoveAmount(f.wood, -2));
    EXPECT_EQ(inv.TotalOf(f.wood), 3);
    EXPECT_TRUE(inv.Deduct(f.wood, 3));
    EXPECT_EQ(inv.TotalOf(f.wood), 0);
    inv.AddAmount(f.wood, 2.9f);
    // 2.9 is not rounded up to meet a price of 3, and a refused Deduct leaves the total as it was.
    EXPECT_FALSE(inv.Deduct(f.wood, 3));
    EXPECT_FLOAT_EQ(inv.TotalOf(f.wood), 2.9f);
}

TEST(IdlePrices, ProducerCostsAreTruncatedAndTheCapStillReadsAsAnInt) {
    Fixture f;
    IdleWorld w(f.temp.path / "data", f.defs);
    IdleInventory& inv = *w.inv;
    EXPECT_EQ(inv.ProducerCost(f.defs->FindProducer("P1")).amount, 9);
    const float cap = inv.ProducerCost(f.defs->FindProducer("Big")).amount;
    // The price of 3e9 is beyond the largest 32-bit int, 2147483647. That number has no exact
    // float and would round up to 2147483648, so the cap must be a float below it, or the cast on
    // the next line would overflow.
    EXPECT_LT(static_cast<double>(cap), 2147483648.0);
    EXPECT_EQ(static_cast<int64_t>(cap), static_cast<int64_t>(static_cast<int32_t>(cap)));
    inv.AddAmount(f.wood, 9);
    EXPECT_TRUE(inv.CanBuy(f.defs->FindProducer("P1")));  // 9, not 9.9, against 9
    // The payment uses the truncated price as well, so 9 - 9 leaves exactly 0.
    inv.BuyProducer(f.defs->FindProducer("P1"));
    EXPECT_EQ(inv.TotalOf(f.wood), 0);
}

TEST(IdleRequirements, GroupsJoinLeftToRightEachByItsOwnOperand) {
    Fixture f;
    IdleWorld w(f.temp.path / "data", f.defs);
    IdleInventory& inv = *w.inv;
    inv.AddAmount(f.wood, 1);  // A: Wood >= 1 is met; B: Gem >= 1 is not (no total)
    // The requirement keeps its default type, which reads unlockAmount: here, at least 1 of the
    // currency c.
    auto group = [](RequirementOperand op, Currency* c) {
        RequirementGroup g;
        g.groupOperand = op;
        Requirement r;
        r.unlockAmount = {c, 1};
        g.requirements.push_back(r);
        return g;
    };
    // A group's operand joins it to the result of the groups before it, so the second operand
    // decides in both rows: met And unmet is false, unmet Or met is true. Going by the first
    // group's operand would flip both answers.
    struct Row {
        RequirementOperand first, second;
        Currency *a, *b;
        bool expected;
    } rows[] = {
        {RequirementOperand::Or, RequirementOperand::And, f.wood, f.gem, false},  // [A Or, B And]: A and B
        {RequirementOperand::And, RequirementOperand::Or, f.gem, f.wood, true},   // [A And, B Or]: A or B
    };
    for (const Row& r : rows)
        EXPECT_EQ(inv.IsUnlocked({group(r.first, r.a), group(r.second, r.b)}), r.expected);
    // Without groups there is nothing to meet, so the answer is yes.
    EXPECT_TRUE(inv.IsUnlocked({}));
    RequirementGroup bad;
    Requirement r;
    // A value outside the enumeration must throw and not quietly count as met or unmet.
    r.requirementType = static_cast<RequirementType>(7);
    bad.requirements.push_back(r);
    EXPECT_THROW(inv.IsUnlocked({bad}), std::out_of_range);
}

TEST(IdleProduction, PerksActOnTheRunningSumInOrder) {
    Fixture f;
    IdleWorld w(f.temp.path / "data", f.defs);
    IdleInventory& inv = *w.inv;
    // The lists are filled directly, so no requirement or price plays a part in the sums.
    inv.state.unlockedProducers = {f.defs->FindProducer("P1"), f.defs->FindProducer("P2")};
    inv.state.unlockedUpgrades = {f.defs->FindUpgrade("Axe")};
    EXPECT_FLOAT_EQ(inv.CalculatePerSecondAmount(f.wood), 7.f);  // ((0 + 1) + 2) x 2 + 1
    // The rate of P2 alone is 2 x 2 = 4: the perk on the producer counts, while the + 1 on the
    // currency belongs to the sum over all producers.
    EXPECT_FLOAT_EQ(inv.ProducerRate(f.defs->FindProducer("P2")), 4.f);
    // One Tick adds one second's production, the 7 from above, to a total that did not exist
    // before.
    inv.Tick(f.wood);
    EXPECT_FLOAT_EQ(inv.TotalOf(f.wood), 7.f);
}

TEST(IdleUnlocks, CascadeForwardWithinOneCheckNeverBackward) {
    Fixture f;
    IdleWorld w(f.temp.path / "data", f.defs);
    IdleInventory& inv = *w.inv;
    std::vector<std::string> log;
    inv.events.onUnlockProducer.Subscribe(&log, 0,
                                          [&](Producer* p) { log.push_back("producer " + p->name); });
    inv.events.onUnlockUpgrade.Subscribe(&log, 0, [&](Upgrade* u) { log.push_back("upgrade " + u->name); });
    inv.events.onUnlockStorage.Subscribe(&log, 0, [&](Storage* s) { log.push_back("storage " + s->name); });
    inv.AddAmount(f.gem, 0);  // a total of 0 meets "Gem >= 0"
    // Big and Saw are in the expected log although there is no Wood to pay for them: unlocking
    // looks at requirements, not at the price.
    inv.UpdateUnlocks();
    // P1 (no groups) and P2, then the free Axe (needs P2), then the Pile (needs Axe); Late needs
    // Axe too but producers come first: only at the next check.
    EXPECT_EQ(log, (std::vector<std::string>{"producer P1", "producer P2", "producer Big", "upgrade Axe",
                                             "upgrade Saw", "storage Pile"}));
    EXPECT_TRUE(inv.Owns(f.defs->FindUpgrade("Axe")));   // costs nothing: owned at once
    EXPECT_FALSE(inv.Owns(f.defs->FindUpgrade("Saw")));  // buyable, owned once paid
    inv.UpdateUnlocks();
    EXPECT_EQ(log.back(), "producer Late");
    inv.AddAmount(f.wood, 5);
    inv.BuyUpgrade(f.defs->FindUpgrade("Saw"));
    EXPECT_TRUE(inv.Owns(f.defs->FindUpgrade("Saw")));
    EXPECT_EQ(inv.TotalOf(f.wood), 0);
    inv.BuyUpgrade(f.defs->FindUpgrade("Saw"));  // owned: nothing happens
    // Axe and Saw, once each: the repeated purchase added no second entry.
    EXPECT_EQ(inv.state.unlockedUpgrades.size(), 2u);
}

TEST(IdleUnlocks, ABoughtProducerRaisesItsUnlockOnce) {
    Fixture f;
    IdleWorld w(f.temp.path / "data", f.defs);
    IdleInventory& inv = *w.inv;
    int raised = 0;
    // Counts P1 alone, because the check below unlocks other producers as well.
    inv.events.onUnlockProducer.Subscribe(&raised, 0, [&](Producer* p) { raised += p->name == "P1"; });
    inv.AddAmount(f.wood, 20);
    // No check has run yet, so the purchase itself unlocks P1 and raises the event. The
    // UpdateUnlocks after it must find P1 in the list and stay silent.
    inv.BuyProducer(f.defs->FindProducer("P1"));
    inv.UpdateUnlocks();
    EXPECT_EQ(raised, 1);
    inv.BuyProducer(f.defs->FindProducer("P1"));  // already unlocked: only pays again
    EXPECT_EQ(raised, 1);
    // Paid twice at the truncated price: 20 - 9 - 9 = 2.
    EXPECT_FLOAT_EQ(inv.TotalOf(f.wood), 2);
}

TEST(IdleSavedState, OfflineSecondsAreWholeFinerThanTheSaveAndNeverForABackwardClock) {
    // Both moments are pinned clock values in seconds. In the last row 1e7 s, about 115 days, is
    // cut to 12 x 3600 = 43200 s.
    struct Row {
        double saveAt, loadAt;
        int expected;
        bool back;
    } rows[] = {
        {1000.9, 1091.6, 90, false},               // 90.7 s: 90, where whole-second moments would give 91
        {1000.0, 1000.5, 0, false},                // under a second
        {5000.0, 4000.0, 0, true},                 // the clock was set back
        {1000.0, 1000.0 + 1e7, 12 * 3600, false},  // capped
    };
    for (const Row& r : rows) {
        Fixture f;
        {
            // The inner scope destroys the first world before another opens the same folder.
            IdleWorld w(f.temp.path / "data", f.defs, r.saveAt);
            w.inv->AddAmount(f.wood, 4);
            w.Quit();
        }
        IdleWorld again(f.temp.path / "data", f.defs, r.loadAt);
        EXPECT_EQ(again.inv->state.offlineSeconds, r.expected) << r.saveAt << " -> " << r.loadAt;
        EXPECT_EQ(again.inv->clockWentBack(), r.back);
        // The totals come back in every row: a clock set back costs the offline time, not the
        // saved progress.
        EXPECT_EQ(again.inv->TotalOf(f.wood), 4);
    }
}

TEST(IdleSavedState, AFirstRunIsEmptyAndDeleteRemovesTheThreeFiles) {
    Fixture f;
    IdleWorld w(f.temp.path / "data", f.defs);
    EXPECT_TRUE(w.inv->state.currencyTotals.empty());
    EXPECT_EQ(w.inv->state.offlineSeconds, 0);
    w.inv->AddAmount(f.wood, 1);
    w.inv->state.unlockedProducers.push_back(f.defs->FindProducer("P1"));
    auto& saves = w.world->System<platform::StorageSystem>().saves();
    // No slot or storage exists here to write these two files, so they are saved by hand under the
    // names DeleteSavedFiles has to remove.
    saves.Save("x", 1, "PlaceSlotData");
    saves.Save("y", 1, "StorageData");
    // Writes the inventory's file at once, without waiting for the world to quit.
    w.inv->SaveState();
    for (const char* file : {"IdleInventoryData", "PlaceSlotData", "StorageData"})
        EXPECT_TRUE(std::filesystem::exists(saves.PathOf(file))) << file;
    w.inv->DeleteSavedFiles();
    // The state in memory must be cleared along with the files, or the next save would bring the
    // old progress back.
    EXPECT_TRUE(w.inv->state.currencyTotals.empty());
    EXPECT_TRUE(w.inv->state.unlockedProducers.empty());
    for (const char* file : {"IdleInventoryData", "PlaceSlotData", "StorageData"})
        EXPECT_FALSE(std::filesystem::exists(saves.PathOf(file))) << file;
}
