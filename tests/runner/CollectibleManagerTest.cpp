// The collectible counters: adding and removing, the greatest and smallest counter, picking up
// through the player's trigger, and the counts kept in the preference store across a restart.
#include <gtest/gtest.h>

#include <memory>

#include "RunnerTestWorld.h"
#include "game/economy/GamePanel.h"
#include "platform/ui/UiText.h"
#include "runner/Collectible.h"
#include "runner/CollectibleManager.h"

using namespace runnertest;
using namespace Game::Scripts::Play;
using Type = CollectibleItem::Type;

namespace {

// Exercises the collectible counters in a runner world whose manager is given its change channel
// and one item per collectible type by hand. The listener counts notifications, so a test
// interested in one call sets the count back to zero just before it. The manager is created after
// the base world's own step, so its first frame has not run when a test begins; tests that need it
// step the world themselves.
struct Counters : RunnerWorld {
    CollectibleManager* manager =
        world.CreateObject("CollectibleManager")->AddComponent<CollectibleManager>();
    Counter changes;
    Counters() {
        manager->onCurrencyChange = std::make_shared<VorletGame::Events::GameEvent>();
        manager->onCurrencyChange->RegisterListener(&changes);
        for (Type t : CollectibleItem::kTypes) {
            auto item = std::make_shared<CollectibleItem>();
            item->type = t;
            manager->allCollectableItems.push_back(item);
        }
    }
};

TEST(CollectibleManager, RemovingMoreThanThereIsLeavesZeroAndStillTells) {
    struct Case {
        int start, remove, left;
    };
    // Removal stops at zero: 4 - 10 leaves 0, not -6, while 4 - 1 leaves 3. In the 0 - 1 row the
    // amount stays the same, yet the event still has to be raised once.
    for (Case c : {Case{4, 10, 0}, Case{4, 4, 0}, Case{4, 1, 3}, Case{0, 1, 0}}) {
        Counters w;
        w.world.Step(1);
        w.manager->AddAmount(c.start, Type::CollectibleType1);
        // AddAmount has already raised the event, so the count restarts here to measure the
        // removal by itself.
        w.changes.raised = 0;
        w.manager->RemoveAmount(c.remove, Type::CollectibleType1);
        EXPECT_EQ(w.manager->AmountOf(Type::CollectibleType1), c.left) << c.start << "-" << c.remove;
        EXPECT_EQ(w.changes.raised, 1);
    }
}

TEST(CollectibleManager, AddingToATypeWithoutACounterAppendsOneAndSumsSaturate) {
    Counters w;  // before its first frame: no counters yet
    EXPECT_TRUE(w.manager->currencies.empty());
    // With no frame run yet, the add has to fill the list itself. The filled list holds a
    // CollectibleType1 counter but none for None, which is why None lands at index 1.
    w.manager->AddAmount(3, Type::None);
    ASSERT_EQ(w.manager->currencies.size(), 2u);  // the filled list, then the appended None
    EXPECT_EQ(w.manager->currencies[0].type, Type::CollectibleType1);
    EXPECT_EQ(w.manager->currencies[1].type, Type::None);
    EXPECT_EQ(w.manager->AmountOf(Type::None), 3);
    w.manager->AddAmount(INT32_MAX, Type::CollectibleType1);
    // INT32_MAX + 5 does not fit in 32 bits, so the counter has to stay at INT32_MAX instead of
    // wrapping to a negative number.
    w.manager->AddAmount(5, Type::CollectibleType1);
    EXPECT_EQ(w.manager->AmountOf(Type::CollectibleType1), INT32_MAX);
    // One notification per AddAmount, the saturated one included; filling the list and appending a
    // counter raise nothing extra.
    EXPECT_EQ(w.changes.raised, 3);
}

TEST(CollectibleManager, GreatestAndSmallestTakeTheEarliestOfTiesAndSkipNone) {
    struct Case {
        int first, second;
        // Both indices count from the first CollectibleType1 entry, so the checks add 1 to step
        // over None. The row {2, 7, 1, 0} expects the greatest at currencies[2] and the smallest
        // at currencies[1].
        int maxIndex, minIndex;
    };
    for (Case c : {Case{5, 5, 0, 0}, Case{2, 7, 1, 0}, Case{7, 2, 0, 1}}) {
        Counters w;
        w.manager->currencies.clear();
        w.manager->currencies.emplace_back(Type::None).amount = 100;  // never chosen
        w.manager->currencies.emplace_back(Type::CollectibleType1).amount = c.first;
        w.manager->currencies.emplace_back(Type::CollectibleType1).amount = c.second;
        // The results are pointers into the vector, so they are compared only after the last
        // emplace_back, which may move the elements.
        EXPECT_EQ(w.manager->MaxCurrencyItem(), &w.manager->currencies[1 + c.maxIndex]);
        EXPECT_EQ(w.manager->MinCurrencyItem(), &w.manager->currencies[1 + c.minIndex]);
    }
    // Asking for the greatest must not fill the list as AddAmount does, or a CollectibleType1
    // counter would turn up here and in the check after it.
    Counters empty;
    EXPECT_EQ(empty.manager->MaxCurrencyItem(), nullptr);  // nothing to choose from
    empty.manager->currencies.emplace_back(Type::None);
    EXPECT_EQ(empty.manager->MinCurrencyItem(), nullptr);
}

TEST(CollectibleManager, CountsComeBackFromTheStoreOnlyThroughItsOwnCalls) {
    // Declared outside both worlds so that the folder outlives the first one and the second can
    // read what it stored.
    storage_test::TempDir shared;
    {
        Counters w;
        // Points the storage at the shared folder in place of the private one that the base
        // constructor opened.
        w.world.System<StorageSystem>().Open(shared.Path());
        w.world.Step(1);
        w.manager->GetTotalCollectibleCount();  // a first launch
        EXPECT_EQ(w.manager->AmountOf(Type::CollectibleType1), 0);
        w.manager->AddAmount(12, Type::CollectibleType1);
        w.manager->SetTotalCollectibleCount();
        EXPECT_EQ(w.world.System<StorageSystem>().prefs().GetInt("CollectibleType1", -1), 12);
        // The default of -1 tells a missing key from a stored zero: None has a key of its own even
        // though nothing was collected.
        EXPECT_EQ(w.world.System<StorageSystem>().prefs().GetInt("None", -1), 0);
    }
    Counters w;
    w.world.System<StorageSystem>().Open(shared.Path());
    w.world.Step(1);
    EXPECT_EQ(w.manager->AmountOf(Type::CollectibleType1), 0);  // memory starts empty
    w.changes.raised = 0;
    w.manager->GetTotalCollectibleCount();
    EXPECT_EQ(w.manager->GetCollectibleType1Amount(), 12.f);
    EXPECT_EQ(w.changes.raised, 0);  // a load is not a change
}

TEST(CollectibleManager, StoringAndLoadingRedrawTheGamePanelsCollectibleBar) {
    Counters w;
    auto* panel = w.world.CreateObject("GamePanel")->AddComponent<Game::Scripts::UI::GamePanel>();
    panel->collectibleBarText = w.world.CreateObject("Bar")->AddComponent<UiText>();
    w.world.Step(1);
    w.manager->AddAmount(12, Type::CollectibleType1);
    EXPECT_EQ(panel->collectibleBarText->text, "");  // a change alone is the scene's to show
    w.manager->SetTotalCollectibleCount();
    EXPECT_EQ(panel->collectibleBarText->text, "12");
    // Changes the store without the manager knowing. The load has to replace the 12 in memory, so
    // the bar shows 7 and not 19.
    w.world.System<StorageSystem>().prefs().SetInt("CollectibleType1", 7);
    w.manager->GetTotalCollectibleCount();
    EXPECT_EQ(panel->collectibleBarText->text, "7");
}

TEST(Collectible, ThePlayerPicksItUpOnceAndItGoes) {
    Counters w;
    SceneObject* player = w.Trigger("Player", "Player", {0, 0, -5}, true);
    player->AddComponent<BoxCollider>()->SetTrigger(true);  // two colliders: still one pick-up
    SceneObject* coin = w.Trigger("Coin", "Untagged", {0, 0, 0}, false);
    auto* collectible = coin->AddComponent<Collectible>();
    collectible->valueOfCollectible = 3;
    // The rock has a body and overlaps the coin during the first three frames, so the zero count
    // below shows that touching alone is not enough.
    SceneObject* other = w.Trigger("Rock", "Obstacle", {0, 0, 0}, true);  // not the player
    w.Start();
    w.world.Step(3);
    EXPECT_EQ(w.manager->AmountOf(Type::CollectibleType1), 0);
    EXPECT_EQ(collectible->collectableItem, w.manager->allCollectableItems[1]);
    // The rock leaves before the player arrives, so the pick-up that follows can only come from
    // the player.
    other->transform().SetPosition({0, 0, 9});
    player->transform().SetPosition({0, 0, 0});
    w.world.Step(3);
    // Both of the player's colliders reach the coin, but its value is added once: 3, not 6.
    EXPECT_EQ(w.manager->AmountOf(Type::CollectibleType1), 3);
    EXPECT_EQ(w.world.Find("Coin"), nullptr);
}

}  // namespace
