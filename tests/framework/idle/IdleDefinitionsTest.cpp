// Definitions as data: the shipped set loads; a damaged file is refused by file and field, and
// then nothing of the set is returned.
#include <gtest/gtest.h>

#include "IdleFixture.h"

using namespace idletest;

// Loads definition folders from disk and checks both outcomes of LoadFolder: a set that can be
// searched by id, or null with the reason in the error string. The first test reads the shipped
// assets; the others write small sets into a temporary folder, where each refused set has one
// thing wrong with it. Entries refer to each other across files, as when a producer's yield names
// a currency, so the files have to be judged together.
TEST(IdleDefinitions, TheShippedSetLoadsWithItsDefaults) {
    std::string error;
    auto defs = IdleDefinitions::LoadFolder(fs::path(BD_SOURCE_DIR) / "assets" / "idle", &error);
    ASSERT_TRUE(defs) << error;
    EXPECT_NE(defs->FindProducer("SawMill"), nullptr);
    CurrencyTuple t{defs->FindCurrency("Wood"), 5};
    EXPECT_EQ(t.ToString(), "5 Woods");
}

TEST(IdleDefinitions, ANewDefinitionHasTheDefaultsAndTuplesReadAsText) {
    TempFolder temp;
    // Only the ids and the producer's yield are given, so the values checked below are defaults.
    auto defs = Load(WriteDefinitions(temp.path, R"([{"id": "Gem"}])", R"([{"id": "S"}])",
                                      R"([{"id": "P", "yield": {"currency": "Gem", "amount": 1}}])", "[]"));
    ASSERT_TRUE(defs);
    EXPECT_EQ(defs->FindProducer("P")->perTime, 1);
    EXPECT_FALSE(defs->FindProducer("P")->isUnlocked);
    EXPECT_EQ(defs->FindStorage("S")->maxStackAmount, 10);
    EXPECT_EQ((CurrencyTuple{defs->FindCurrency("Gem"), 2.5f}).ToString(), "2.5 Gems");
}

TEST(IdleDefinitions, ADamagedFileIsRefusedByFileAndField) {
    const std::string gem = R"([{"id": "Gem"}])";
    const std::string producer = R"([{"id": "P", "yield": {"currency": "Gem", "amount": 1}}])";
    struct Row {
        const char* what;
        std::string currencies, producers, upgrades;
        const char* expected;
    } rows[] = {
        {"unknown reference", gem, R"([{"id": "P", "yield": {"currency": "Gemm", "amount": 1}}])", "[]",
         "producers.json: producers[0].yield.currency: unknown currency \"Gemm\""},
        {"duplicate id", R"([{"id": "Gem"}, {"id": "Gem"}])", producer, "[]",
         "currencies.json: currencies[1].id: duplicate id \"Gem\""},
        {"enumeration out of range", gem, producer,
         R"([{"id": "U", "upgradePerks": [{"targetProducer": "P", "operation": 2, "amount": 1}]}])",
         "upgrades.json: upgrades[0].upgradePerks[0].operation: 2 is out of range"},
        {"requirement type out of range", gem,
         R"([{"id": "P", "yield": {"currency": "Gem", "amount": 1}, "requirementGroups": [{"requirements": [{"requirementType": "Money"}]}]}])",
         "[]",
         "producers.json: producers[0].requirementGroups[0].requirements[0].requirementType: \"Money\""},
        {"not JSON", gem, "[{\"id\": ", "[]", "producers.json: not a JSON object"},
    };
    for (const Row& r : rows) {
        TempFolder temp;
        const fs::path d = WriteDefinitions(temp.path, r.currencies, "[]", r.producers, r.upgrades);
        // WriteDefinitions would put a closing brace after the row's text. This overwrites the
        // file with one that simply breaks off.
        if (std::string(r.what) == "not JSON") Write(d / "producers.json", "{\"producers\": [{\"id\": ");
        std::string error;
        EXPECT_EQ(IdleDefinitions::LoadFolder(d, &error), nullptr) << r.what;
        // A search and not a comparison, since a row may give only the start of the message, up to
        // the field and the value refused.
        EXPECT_NE(error.find(r.expected), std::string::npos) << r.what << ": " << error;
    }
}
