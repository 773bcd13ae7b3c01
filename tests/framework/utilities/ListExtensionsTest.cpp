// List picks: allowed elements, max and min with ties, random picks and shuffles on the shared generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/utilities/ListExtensions.h"
#include "platform/core/Random.h"

using VorletGame::Utilities::Extensions::ListExtensions;

namespace {

// Pins the list helpers by exact results where the answer is fixed, and by seeded draws where it
// is random. Refusals go through ErrorOf, which turns a std::out_of_range into its message so it
// can be compared as text; "no error" means the call threw nothing, and other exception types pass
// through. The random tests share one global generator, so they seed it before drawing; otherwise
// their results would depend on what drew from it earlier.
template <class F>
std::string ErrorOf(F f) {
    try {
        f();
    } catch (const std::out_of_range& e) {
        return e.what();
    }
    return "no error";
}

TEST(ListExtensions, CollectAllowedElementsKeepsOrderAndRefusesAnEmptyList) {
    std::vector<int> list{1, 2, 3, 2, 4};
    // Both 2s go, and the 9, which the list does not hold, is ignored: 1, 2, 3, 2, 4 becomes 1, 3,
    // 4.
    EXPECT_EQ(ListExtensions::CollectAllowedElements(list, std::vector<int>{2, 9}),
              (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(ErrorOf([] { ListExtensions::CollectAllowedElements(std::vector<int>{}, std::vector<int>{}); }),
              "Cannot collect from an empty list");
}

struct Item {
    std::string name;
    int key;
};

// The two indices are the positions in keys of the expected winners.
struct FoldCase {
    std::vector<int> keys;
    size_t maxIndex, minIndex;
};
class MaxMinElement : public testing::TestWithParam<FoldCase> {};
TEST_P(MaxMinElement, TheEarliestOfEqualKeysWins) {
    std::vector<Item> items;
    for (size_t i = 0; i < GetParam().keys.size(); ++i)
        items.push_back({std::to_string(i), GetParam().keys[i]});
    auto key = [](const Item& it) { return it.key; };
    // Addresses are compared, so the helper has to return a reference into the list itself, not a
    // copy. For keys 3, 7, 7 that is &items[1]; returning the later 7 would fail.
    EXPECT_EQ(&ListExtensions::MaxElement(items, key), &items[GetParam().maxIndex]);
    EXPECT_EQ(&ListExtensions::MinElement(items, key), &items[GetParam().minIndex]);
}
// In the last case 0 stands at 2 and 4 and -5 at 1 and 3, so the expected indices are 2 and 1.
INSTANTIATE_TEST_SUITE_P(Cases, MaxMinElement,
                         testing::Values(FoldCase{{3, 7, 7}, 1, 0}, FoldCase{{2, 1, 1}, 0, 1},
                                         FoldCase{{5}, 0, 0}, FoldCase{{4, 4, 4}, 0, 0},
                                         FoldCase{{-1, -5, 0, -5, 0}, 2, 1}));

TEST(ListExtensions, MaxElementTakesAnyComparableKeyAndAnEmptySequenceIsAnError) {
    std::vector<std::string> words{"pear", "apple", "fig"};
    EXPECT_EQ(ListExtensions::MaxElement(words, [](const std::string& w) { return w; }), "pear");
    // The key may differ in type from the element: the lengths are 4, 5 and 3, so "fig" is least.
    EXPECT_EQ(ListExtensions::MinElement(words, [](const std::string& w) { return w.size(); }), "fig");
    EXPECT_THROW(ListExtensions::MaxElement(std::vector<int>{}, [](int v) { return v; }), std::out_of_range);
}

TEST(ListExtensions, RandomElementIsUniformAndRefusesEmptyOrFullyExcludedLists) {
    platform::Random::Seed(11);
    std::vector<int> list{0, 1, 2, 3};
    std::map<int, int> seen;
    for (int i = 0; i < 4000; ++i) ++seen[ListExtensions::RandomElement(list)];
    ASSERT_EQ(seen.size(), 4u);
    // Each value is expected 4000 / 4 = 1000 times with a standard deviation of about 27, so 150
    // leaves a wide margin while still catching a skewed pick.
    for (auto& [value, count] : seen) EXPECT_NEAR(count, 1000, 150) << value;

    const std::string empty = "Cannot get a random element from an empty list";
    std::vector<int> none;
    EXPECT_EQ(ErrorOf([&] { ListExtensions::RandomElement(none); }), empty);
    EXPECT_EQ(ErrorOf([&] { ListExtensions::RandomElement(none, std::vector<int>{1}); }), empty);
    // Exclusions can also be passed as plain arguments. With all four values excluded nothing is
    // left to pick, which is reported like an empty list.
    EXPECT_EQ(ErrorOf([&] { ListExtensions::RandomElement(list, 0, 1, 2, 3); }), empty);
}

TEST(ListExtensions, RandomElementNeverPicksAnExcludedOne) {
    platform::Random::Seed(5);
    std::vector<int> list{1, 2, 3, 4};
    for (int i = 0; i < 200; ++i) {
        int a = ListExtensions::RandomElement(list, std::vector<int>{1, 3});
        int b = ListExtensions::RandomElement(list, 2, 4);
        EXPECT_TRUE(a == 2 || a == 4) << a;
        EXPECT_TRUE(b == 1 || b == 3) << b;
    }
}

TEST(ListExtensions, RemoveRandomElementTakesOneOut) {
    platform::Random::Seed(3);
    std::vector<int> list{1, 2, 3};
    int taken = ListExtensions::RemoveRandomElement(list);
    EXPECT_EQ(list.size(), 2u);
    // The values are distinct, so a count of zero proves that the returned element is the one
    // removed.
    EXPECT_EQ(std::count(list.begin(), list.end(), taken), 0);
    list.clear();
    EXPECT_EQ(ErrorOf([&] { ListExtensions::RemoveRandomElement(list); }),
              "Cannot remove a random element from an empty list");
}

TEST(ListExtensions, ShuffleOfOneElementLeavesItAndDrawsNothing) {
    for (std::vector<int> list : {std::vector<int>{}, std::vector<int>{42}}) {
        std::vector<int> before = list;
        // Seeding with 9, shuffling and drawing must give the same number as seeding with 9 and
        // drawing at once. A single draw inside Shuffle would shift the sequence.
        platform::Random::Seed(9);
        ListExtensions::Shuffle(list);
        uint64_t next = platform::Random::NextU64();
        platform::Random::Seed(9);
        EXPECT_EQ(next, platform::Random::NextU64());  // the generator did not move
        EXPECT_EQ(list, before);
    }
}

TEST(ListExtensions, ShuffleSwapsEachPositionWithOneAtOrAfterIt) {
    std::vector<int> list{0, 1, 2, 3, 4, 5};
    platform::Random::Seed(21);
    ListExtensions::Shuffle(list);

    // The same draws, replayed by hand.
    std::vector<int> expected{0, 1, 2, 3, 4, 5};
    platform::Random::Seed(21);
    // The upper bound 6 is exclusive, and the loop stops at 4 because the last position could only
    // swap with itself. Shuffle must make these same five draws in this order, or the two lists
    // differ.
    for (int i = 0; i < 5; ++i) std::swap(expected[i], expected[platform::Random::Range(i, 6)]);
    EXPECT_EQ(list, expected);

    // Every order of three is reachable, about equally often.
    std::map<std::vector<int>, int> orders;
    for (int i = 0; i < 6000; ++i) {
        std::vector<int> three{1, 2, 3};
        ListExtensions::Shuffle(three);
        ++orders[three];
    }
    ASSERT_EQ(orders.size(), 6u);
    // Six orders share 6000 shuffles, so 1000 each. The draws continue from seed 21, which keeps
    // the counts repeatable.
    for (auto& [order, count] : orders) EXPECT_NEAR(count, 1000, 150);
}

}  // namespace
