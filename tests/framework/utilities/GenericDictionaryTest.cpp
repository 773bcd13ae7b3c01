// The serializable dictionary: its stored list kept in step with the maps, the rebuild after loading,
// CopyTo's errors, and a round trip through the save-file store.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/utilities/GenericDictionary.h"
#include "platform/storage/SaveFileStore.h"
#include "platform/storage/TempDir.h"

using VorletGame::Utilities::CustomSerializable::GenericDictionary;

namespace {

using Dict = GenericDictionary<std::string, int>;
using Record = Dict::KeyValuePair;
using Records = std::vector<Record>;

// The invariant that holds whenever no load met a collision.
void ExpectInStep(const Dict& d) {
    // The sizes come first: the loop uses stored positions to index the list, and equal sizes also
    // rule out leftover records or positions. A failed ASSERT leaves this helper, not the calling
    // test.
    ASSERT_FALSE(d.KeyCollision());
    ASSERT_EQ(static_cast<int>(d.List().size()), d.Count());
    ASSERT_EQ(static_cast<int>(d.IndexByKey().size()), d.Count());
    for (const auto& [key, value] : d) {
        auto pos = d.IndexByKey().find(key);
        ASSERT_NE(pos, d.IndexByKey().end()) << key;
        EXPECT_EQ(d.List()[pos->second], Record(key, value)) << key;
    }
}

// Returns a marker when nothing is thrown, so a missing exception shows up as a readable mismatch.
template <class F>
std::string ThrownMessage(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

// On a dictionary that is not const, the subscript tells writing from reading: assignment adds or
// replaces, while conversion to a value throws for an absent key.
TEST(GenericDictionary, IndexerReplacesInPlaceAppendsNewKeysAndRefusesAbsentReads) {
    Dict d;
    d["a"] = 1;
    d["b"] = 2;
    // The record keeps position 0; replacing a value does not move it to the end.
    d["a"] = 10;
    EXPECT_EQ(d.List(), (Records{{"a", 10}, {"b", 2}}));
    EXPECT_EQ(d.At("a"), 10);
    int read = d["b"];
    EXPECT_EQ(read, 2);
    EXPECT_EQ(d.IndexByKey().at("b"), 1);
    ExpectInStep(d);

    EXPECT_THROW((void)d.At("zz"), std::out_of_range);
    // The cast makes this a read; an assignment to the same expression would add the key.
    EXPECT_THROW((void)static_cast<const int&>(d["zz"]), std::out_of_range);
    const Dict& constant = d;
    EXPECT_THROW((void)constant["zz"], std::out_of_range);
    EXPECT_EQ(d.Count(), 2);  // a failed read adds nothing
}

TEST(GenericDictionary, AddRefusesAPresentKeyAndChangesNothing) {
    Dict d;
    d.Add("a", 1);
    d.Add(Dict::Pair("b", 2));
    EXPECT_THROW(d.Add("a", 5), std::invalid_argument);
    EXPECT_EQ(d.At("a"), 1);
    EXPECT_EQ(d.List(), (Records{{"a", 1}, {"b", 2}}));
    ExpectInStep(d);
}

TEST(GenericDictionary, RemoveShiftsThePositionsOfLaterRecords) {
    Dict d;
    // Each value is the list size before the insertion, so it records the original position: a 0,
    // b 1, c 2, d 3.
    for (const char* k : {"a", "b", "c", "d"}) d.Add(k, static_cast<int>(d.List().size()));
    EXPECT_TRUE(d.Remove("b"));
    EXPECT_EQ(d.List(), (Records{{"a", 0}, {"c", 2}, {"d", 3}}));
    // With b gone from position 1, c moves from 2 to 1 and d from 3 to 2. A position left
    // unshifted would point at the wrong record or past the end.
    EXPECT_EQ(d.IndexByKey().at("c"), 1);
    EXPECT_EQ(d.IndexByKey().at("d"), 2);
    EXPECT_FALSE(d.IndexByKey().contains("b"));
    EXPECT_FALSE(d.Remove("b"));
    ExpectInStep(d);
    d["b"] = 7;  // comes back at the end
    EXPECT_EQ(d.IndexByKey().at("b"), 3);
    ExpectInStep(d);
}

TEST(GenericDictionary, PairOperationsCompareTheValue) {
    Dict d;
    d.Add("a", 1);
    d.Add("b", 2);
    EXPECT_TRUE(d.Contains(Dict::Pair("a", 1)));
    EXPECT_FALSE(d.Contains(Dict::Pair("a", 2)));
    EXPECT_FALSE(d.Contains(Dict::Pair("x", 1)));

    // The key is present but its value is 1, so removal by pair must leave it alone.
    EXPECT_FALSE(d.Remove(Dict::Pair("a", 99)));
    EXPECT_EQ(d.Count(), 2);
    EXPECT_EQ(d.List(), (Records{{"a", 1}, {"b", 2}}));
    EXPECT_TRUE(d.Remove(Dict::Pair("a", 1)));
    EXPECT_EQ(d.List(), (Records{{"b", 2}}));
    ExpectInStep(d);

    int v = -1;
    EXPECT_FALSE(d.TryGetValue("a", v));
    // A failed lookup overwrites the output with the default value instead of leaving the -1.
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(d.TryGetValue("b", v));
    EXPECT_EQ(v, 2);
    d.Clear();
    EXPECT_EQ(d.Count(), 0);
    EXPECT_TRUE(d.List().empty());
    EXPECT_TRUE(d.IndexByKey().empty());
}

TEST(GenericDictionary, CopyToChecksItsArgumentsInOrder) {
    Dict d;
    d.Add("a", 1);
    d.Add("b", 2);
    d.Add("c", 3);
    struct Row {
        const char* name;
        int size;  // -1: no array
        int index;
        std::string message;
        bool outOfRange;
    };
    // The rows overlap on purpose to fix the order of the checks. The first has no array and a
    // negative index, and the missing array wins. The second has a negative index and only 2
    // places for 3 pairs, and the index wins. From index 1 an array of 3 has 2 places left. Index
    // 5 of 3 leaves 3 - 5 places, which must not wrap into a huge unsigned count.
    const std::vector<Row> rows = {
        {"no array", -1, -1, "The array cannot be null.", false},
        {"negative index", 2, -1, "The starting array index cannot be negative.", true},
        {"3 places from 1", 3, 1, "The destination array has fewer elements than the collection.", false},
        {"index past the end", 3, 5, "The destination array has fewer elements than the collection.", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Stays empty for size -1, which turns into the null pointer passed below.
        std::optional<std::vector<Dict::Pair>> array;
        if (row.size >= 0) array.emplace(static_cast<std::size_t>(row.size), Dict::Pair("untouched", -1));
        auto* target = array ? &*array : nullptr;
        EXPECT_EQ(ThrownMessage([&] { d.CopyTo(target, row.index); }), row.message);
        if (row.outOfRange) {
            // out_of_range and invalid_argument do not derive from each other, so the type is
            // really told apart. CopyTo runs a second time here, after the call that checked the
            // message.
            EXPECT_THROW(d.CopyTo(target, row.index), std::out_of_range);
        } else {
            EXPECT_THROW(d.CopyTo(target, row.index), std::invalid_argument);
        }
        if (array) {
            // A refused copy must not have written part of the pairs.
            for (const auto& p : *array) EXPECT_EQ(p, Dict::Pair("untouched", -1));
        }
    }

    std::vector<Dict::Pair> array(5, Dict::Pair("untouched", -1));
    // Three pairs from index 1 fill places 1 to 3 of 5, so the first and last keep their filler.
    d.CopyTo(&array, 1);
    EXPECT_EQ(array.front(), Dict::Pair("untouched", -1));
    EXPECT_EQ(array.back(), Dict::Pair("untouched", -1));
    std::vector<Dict::Pair> copied(array.begin() + 1, array.end() - 1);
    std::vector<Dict::Pair> expected(d.begin(), d.end());
    EXPECT_EQ(copied, expected);  // enumeration order
}

TEST(GenericDictionary, ALoadedListWithARepeatedKeySkipsTheRepeatAndKeepsIt) {
    Dict d;
    // The first x wins and the second gets no entry in the maps, yet stays in the list. So y is at
    // position 2 while Count() is 2, and positions must not be derived from the count.
    d.LoadList({{"x", 1}, {"x", 2}, {"y", 3}});
    EXPECT_TRUE(d.KeyCollision());
    EXPECT_EQ(d.Count(), 2);
    EXPECT_EQ(d.At("x"), 1);
    EXPECT_EQ(d.IndexByKey().at("y"), 2);
    EXPECT_EQ(d.List().size(), 3u);

    d.LoadList({{"x", 1}, {"y", 3}});  // a clean load clears the flag
    EXPECT_FALSE(d.KeyCollision());
    ExpectInStep(d);
}

TEST(GenericDictionary, RemovingAfterACollidingLoadKeepsValidPositions) {
    Dict d;
    d.LoadList({{"a", 1}, {"x", 1}, {"x", 2}, {"y", 3}});
    // Positions before are a 0, x 1, the skipped x 2 and y 3. Removing a moves x to 0 and y to 2.
    EXPECT_TRUE(d.Remove("a"));
    EXPECT_EQ(d.IndexByKey().at("x"), 0);
    EXPECT_EQ(d.IndexByKey().at("y"), 2);  // the skipped x record has no position to shift
    // Written through the shifted position; the old 3 would lie past the end of the three
    // remaining records.
    d["y"] = 30;
    EXPECT_EQ(d.List(), (Records{{"x", 1}, {"x", 2}, {"y", 30}}));
}

TEST(GenericDictionary, MissingKeysAreRefusedAndSkippedOnLoad) {
    int a = 0, b = 0;
    // Pointer keys are used because they can be null, which a std::string key cannot.
    GenericDictionary<int*, int> d;
    EXPECT_THROW(d.Add(nullptr, 1), std::invalid_argument);
    // Refused before anything is stored, so neither the maps nor the list gain an entry.
    EXPECT_THROW(d[nullptr] = 1, std::invalid_argument);
    EXPECT_EQ(d.Count(), 0);
    EXPECT_TRUE(d.List().empty());
    d.LoadList({{&a, 1}, {nullptr, 2}, {&b, 3}});
    // A null key raises the same flag as a repeated one. Its record also keeps its place in the
    // list, which is why b is found at 2.
    EXPECT_TRUE(d.KeyCollision());
    EXPECT_EQ(d.Count(), 2);
    EXPECT_EQ(d.IndexByKey().at(&b), 2);
}

// folder is built from dir, so dir must stay declared first.
struct GenericDictionaryStore : ::testing::Test {
    platform::storage_test::TempDir dir;
    std::filesystem::path folder = dir / "saves";
};

TEST_F(GenericDictionaryStore, ADictionaryRoundTripsThroughTheSaveFileStoreInListOrder) {
    Dict d;
    d["gold"] = 5;
    d["wood"] = 7;
    d["iron"] = 1;
    // Removing and adding again puts wood last, so the list reads gold, iron, wood. The round trip
    // has to keep that order, not the order of first insertion.
    d.Remove("wood");
    d["wood"] = 9;
    {
        platform::SaveFileStore store(folder);
        ASSERT_TRUE(store.Save("dict", d, "file"));
    }
    platform::SaveFileStore fresh(folder);  // reads the file, not a cache
    Dict loaded = fresh.Load<Dict>("dict", "file");
    EXPECT_EQ(loaded.List(), d.List());
    ExpectInStep(loaded);
    EXPECT_EQ(loaded.At("wood"), 9);
}

TEST_F(GenericDictionaryStore, AStoredListWithRepeatedKeysLoadsWithACollision) {
    using platform::SaveValue;
    auto record = [](const char* key, int value) {
        return SaveValue::MakeRecord(
            {{"key", SaveValue::MakeString(key)}, {"value", SaveValue::MakeInt(value)}});
    };
    {
        platform::SaveFileStore store(folder);
        // Written by hand, as a dictionary could not be brought to this state with Add. The stored
        // flag says false while the list repeats x, so the true seen after loading comes from
        // going through the list.
        store.Put("dict",
                  SaveValue::MakeRecord(
                      {{"list", SaveValue::MakeList({record("x", 1), record("x", 2), record("y", 3)})},
                       {"keyCollision", SaveValue::MakeBool(false)}}),
                  "file");
    }
    platform::SaveFileStore fresh(folder);
    Dict loaded = fresh.Load<Dict>("dict", "file");
    EXPECT_TRUE(loaded.KeyCollision());
    EXPECT_EQ(loaded.Count(), 2);
    EXPECT_EQ(loaded.At("x"), 1);
    EXPECT_EQ(loaded.List(), (Records{{"x", 1}, {"x", 2}, {"y", 3}}));
    // Saved again, the skipped record is kept for the editor to fix.
    EXPECT_TRUE(fresh.Save("again", loaded, "file"));
    // Three records come back although Count() was 2: saving goes by the list, not by the maps.
    EXPECT_EQ(fresh.Load<Dict>("again", "file").List().size(), 3u);
}

}  // namespace
