/*
 * Checks a typed key-value store that keeps ints, floats and strings in a JSON file. Most tests
 * set values in one store, let Save, FlushIfDirty or the destructor write them, then open a second
 * store on the same path and compare what it reads. Others put a damaged or mistyped file in place
 * and check the result of Open, the log and the files left in the folder. A set changes memory and
 * marks the store dirty, so the disk shows it only after a save or flush. The last test drives the
 * store through World and StorageSystem, where stepping frames does the flushing.
 */
#include "platform/storage/PreferenceStore.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/JsonText.h"
#include "platform/storage/SaveValue.h"
#include "platform/storage/TempDir.h"

namespace platform {
namespace {
namespace fs = std::filesystem;
using storage_test::ErrorLines;
using storage_test::ReadText;
using storage_test::TempDir;
using storage_test::WriteText;

class PreferenceStoreTest : public ::testing::Test {
protected:
    fs::path File() const { return dir_ / "prefs.json"; }
    // A second store reading what the first left on disk.
    void Reopen(PreferenceStore& store) const { ASSERT_TRUE(store.Open(File())); }

    // googletest builds a new fixture for each test, so every test starts in an empty folder of
    // its own.
    TempDir dir_;
};

TEST_F(PreferenceStoreTest, AllThreeTypesSurviveReopenAndMissingKeysGiveDefaults) {
    {
        // The writing store lives in an inner scope, so it is closed before the second one reads
        // the file.
        PreferenceStore prefs;
        ASSERT_TRUE(prefs.Open(File()));
        prefs.SetInt("Money", 250);
        // The magnitude of this value, 2147483648, does not fit in an int, so code that reads the
        // digits first and negates afterwards would overflow.
        prefs.SetInt("Debt", std::numeric_limits<int>::min());
        prefs.SetFloat("Volume", 0.1f);
        prefs.SetString("Name", "B\u00e9a \"Door\"\n\t\\");
        prefs.SetString("Empty", "");
        ASSERT_TRUE(prefs.Save());
    }
    PreferenceStore prefs;
    // A failed ASSERT inside Reopen leaves only that helper; the checks below would still run.
    Reopen(prefs);
    EXPECT_EQ(prefs.GetInt("Money"), 250);
    EXPECT_EQ(prefs.GetInt("Debt"), std::numeric_limits<int>::min());
    EXPECT_EQ(prefs.GetFloat("Volume"), 0.1f);
    EXPECT_EQ(prefs.GetString("Name"), "B\u00e9a \"Door\"\n\t\\");
    EXPECT_TRUE(prefs.HasKey("Empty"));
    // The default "x" would come back if the key counted as missing.
    EXPECT_EQ(prefs.GetString("Empty", "x"), "");
    EXPECT_FALSE(prefs.HasKey("Level"));
    EXPECT_EQ(prefs.GetInt("Level"), 0);
    EXPECT_EQ(prefs.GetInt("Level", 7), 7);
    EXPECT_EQ(prefs.GetFloat("Speed", 1.5f), 1.5f);
    EXPECT_EQ(prefs.GetString("Title", "none"), "none");
}

TEST_F(PreferenceStoreTest, FloatsRoundTripBitForBitAndPrintShort) {
    // Values that careless printing or parsing loses: 0.1 and 1/3 have no exact binary form, -0
    // can lose its sign, 16777216 is 2^24, above which floats skip integers, and JSON has no
    // number for infinity or NaN.
    const float values[] = {0.1f,
                            1.0f / 3.0f,
                            -0.0f,
                            16777216.0f,
                            1e-45f,  // smallest subnormal
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    {
        PreferenceStore prefs;
        prefs.Open(File());
        for (int i = 0; i < static_cast<int>(std::size(values)); ++i)
            prefs.SetFloat("f" + std::to_string(i), values[i]);
        ASSERT_TRUE(prefs.Save());
    }
    const std::string text = ReadText(File());
    // The line must end right after 0.1, so a longer form that reads back to the same float, such
    // as 0.10000000149, fails the search.
    EXPECT_NE(text.find("0.1\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("0.100000"), std::string::npos) << text;

    PreferenceStore prefs;
    Reopen(prefs);
    for (int i = 0; i < static_cast<int>(std::size(values)); ++i) {
        // 42 is not among the values, so a key that is missing or cannot be read shows up as a
        // mismatch.
        float got = prefs.GetFloat("f" + std::to_string(i), 42.f);
        // Bits are compared because == would misjudge two cases: NaN never equals itself, and -0
        // equals 0.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(values[i]))
            << "value " << values[i] << " came back as " << got;
    }
}

// The file is the tree printer's text of {"key": {"i"|"f"|"s": value}}, also for names and strings that
// need escapes or hold UTF-8, good or bad (those are mended as the tree printer mends them).
TEST_F(PreferenceStoreTest, TheFileIsTheTreePrintersText) {
    // The explicit length 5 covers c, t, l, the control byte and the newline. The last name ends
    // in a two-byte UTF-8 character.
    const std::string names[] = {"Money", "quote\"d", std::string("ctl\x01\n", 5), "caf\xc3\xa9"};
    const std::string texts[] = {"", "back\\slash\t", "caf\xc3\xa9", "bad \xff byte"};
    for (const std::string& text : texts) {
        SaveValue::Record expected;
        {
            PreferenceStore prefs;
            ASSERT_TRUE(prefs.Open(File()));
            // The map sorts the keys by byte, and the store's file must have that order whatever
            // the order of the sets: Money0 is set first and quote"d1 second, yet the other two
            // keys stand between them.
            std::map<std::string, SaveValue> sorted;
            for (int i = 0; i < 4; ++i) {
                const std::string key = names[i] + std::to_string(i);
                // i = 0 and 3 give the ints 0 and -21, i = 1 the float 0.5 and i = 2 the string.
                // Each round thus covers all three types, and only the string differs from the
                // round before.
                if (i % 3 == 0) {
                    prefs.SetInt(key, -7 * i);
                    sorted[key] = SaveValue::MakeRecord({{"i", SaveValue::MakeInt(-7 * i)}});
                } else if (i % 3 == 1) {
                    prefs.SetFloat(key, 0.5f * i);
                    sorted[key] = SaveValue::MakeRecord({{"f", SaveValue::MakeFloat(0.5f * i)}});
                } else {
                    prefs.SetString(key, text);
                    sorted[key] = SaveValue::MakeRecord({{"s", SaveValue::MakeString(text)}});
                }
            }
            for (auto& [k, v] : sorted) expected.emplace_back(k, v);
            ASSERT_TRUE(prefs.Save());
        }
        EXPECT_EQ(ReadText(File()), JsonText::Write(SaveValue::MakeRecord(expected))) << text;
    }
}

// A number of the other numeric type is that number (with a warning); anything else is the default
// with an error, and the file as it stood is kept aside once, so that the value is not lost.
TEST_F(PreferenceStoreTest, ReadingAKeyAsAnotherTypeCoercesNumbersAndOtherwiseKeepsTheFileAside) {
    PreferenceStore prefs;
    prefs.Open(File());
    prefs.SetInt("Int", 1);
    prefs.SetFloat("Float", 1.0f);
    prefs.SetFloat("Half", 2.5f);
    prefs.SetString("String", "1");
    prefs.SetInt("Changed", 5);
    prefs.SetString("Changed", "five");  // a set replaces the type too
    ASSERT_TRUE(prefs.Save());

    PreferenceStore reopened;
    Reopen(reopened);
    for (PreferenceStore* p : {&prefs, &reopened}) {
        SCOPED_TRACE(p == &prefs ? "as set" : "reopened");
        // Created anew for each store, so messages from the first pass cannot satisfy the checks
        // of the second.
        LogCapture log;
        EXPECT_EQ(p->GetFloat("Int", -1.f), 1.f);
        EXPECT_EQ(p->GetInt("Float", -1), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Int'"));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Float'"));
        // Must stand before the reads below, which do log errors; the two conversions so far were
        // of whole numbers and gave only warnings.
        EXPECT_EQ(ErrorLines(log), 0);
        EXPECT_EQ(p->GetString("Int", "d"), "d");
        EXPECT_EQ(p->GetString("Float", "d"), "d");
        EXPECT_EQ(p->GetInt("Half", -1), -1);  // no whole number: not read as one
        EXPECT_EQ(p->GetInt("String", -1), -1);
        EXPECT_EQ(p->GetFloat("String", -1.f), -1.f);
        EXPECT_EQ(p->GetInt("Changed", -1), -1);
        EXPECT_EQ(p->GetString("Changed"), "five");
        EXPECT_TRUE(log.Contains(LogLevel::Error, "'String'"));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "'Half'"));
    }
    // One copy for the file's first unusable value, holding the value as it was written.
    std::vector<fs::path> copies;
    for (const auto& e : fs::directory_iterator(dir_.Path()))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) copies.push_back(e.path());
    ASSERT_EQ(copies.size(), 2u);  // one per store that found one
    // Directory order is unspecified, but both copies were made from the same saved file, so
    // either will do.
    EXPECT_NE(ReadText(copies[0]).find("five"), std::string::npos);
    EXPECT_TRUE(fs::exists(File()));
}

TEST_F(PreferenceStoreTest, StoredValuesOfTheWrongTypeAsOtherFilesWroteThem) {
    struct Case {
        const char* name;
        const char* text;
        int wantInt;     // GetInt("K", -1)
        bool warning;    // read with a warning
        bool keptAside;  // the file copied aside
    };
    // 4865.0 and -3.0 are whole and fit, so they convert with a warning. 3e9 is whole too but
    // exceeds the largest int, 2147483647, and the text "18" is not parsed as a number, so both
    // give -1 and a copy of the file.
    const Case cases[] = {
        {"a whole float", R"({"K":{"f":4865.0}})", 4865, true, false},
        {"a negative whole float", R"({"K":{"f":-3.0}})", -3, true, false},
        {"a float past the int range", R"({"K":{"f":3e9}})", -1, false, true},
        {"a number as text", R"({"K":{"s":"18"}})", -1, false, true},
        {"an int", R"({"K":{"i":7}})", 7, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case keeps the number of the copy at 1, and no copy from an earlier
        // case can pass for this one's.
        TempDir dir;
        WriteText(dir / "prefs.json", c.text);
        PreferenceStore store;
        ASSERT_TRUE(store.Open(dir / "prefs.json"));
        LogCapture log;
        EXPECT_EQ(store.GetInt("K", -1), c.wantInt);
        EXPECT_EQ(log.Contains(LogLevel::Warning, "'K'"), c.warning);
        EXPECT_EQ(log.Contains(LogLevel::Error, "'K'"), c.keptAside);
        EXPECT_EQ(fs::exists(dir / "prefs.json.corrupt-1"), c.keptAside);
        if (c.keptAside) {
            EXPECT_EQ(ReadText(dir / "prefs.json.corrupt-1"), c.text);
        }
        EXPECT_EQ(ReadText(dir / "prefs.json"), c.text);  // reading changes nothing on disk
    }
}

TEST_F(PreferenceStoreTest, DeletionsReachTheFile) {
    {
        PreferenceStore prefs;
        prefs.Open(File());
        prefs.SetInt("a", 1);
        prefs.SetInt("b", 2);
        // Saved first so that "a" is on disk: the second Save then has to take it out of the file.
        prefs.Save();
        prefs.DeleteKey("a");
        EXPECT_TRUE(prefs.Dirty());
        prefs.Save();
    }
    PreferenceStore prefs;
    Reopen(prefs);
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_EQ(prefs.GetInt("b"), 2);
    prefs.DeleteAll();
    // A store with no keys left still writes its file, and Reopen below requires that file to load
    // without complaint.
    prefs.Save();
    PreferenceStore emptied;
    Reopen(emptied);
    EXPECT_FALSE(emptied.HasKey("b"));
}

// Deleted keys' entries serve later new keys: the store must still hold exactly what was set.
TEST_F(PreferenceStoreTest, KeysSetAfterDeletionsHoldOnlyTheirOwnNamesAndValues) {
    auto setNew = [](PreferenceStore& prefs) {
        prefs.SetInt("PendingGold", 125);
        prefs.SetFloat("z", 0.5f);
        prefs.SetString("b", "a longer text than any short-string buffer holds");
        prefs.SetInt("a", 7);
        prefs.SetInt("m", 8);
        prefs.Save();
    };
    PreferenceStore churned;
    churned.Open(File());
    // *key is the first letter, so "kept" holds forty k's, the same value the fresh store sets
    // below. Forty characters outgrow the short-string buffer of the common std::string
    // implementations, so these entries own heap text.
    for (const char* key : {"a", "b", "c", "d", "e", "f", "kept"})
        churned.SetString(key, std::string(40, *key));
    for (const char* key : {"a", "b", "c", "d", "e", "f"}) churned.DeleteKey(key);
    setNew(churned);

    PreferenceStore fresh;
    fresh.Open(dir_ / "fresh.json");
    fresh.SetString("kept", std::string(40, 'k'));
    setNew(fresh);
    // Equal texts show that nothing of the deleted keys is left. For example "a" was a string and
    // is now an int; a stale type or value would make the files differ.
    EXPECT_EQ(ReadText(File()), ReadText(dir_ / "fresh.json"));
    EXPECT_FALSE(churned.HasKey("c"));
    EXPECT_EQ(churned.GetInt("a"), 7);
}

TEST_F(PreferenceStoreTest, TenSetsInAFrameCostOneWrite) {
    PreferenceStore prefs;
    prefs.Open(File());
    for (int i = 0; i < 10; ++i) prefs.SetInt("k" + std::to_string(i), i);
    EXPECT_TRUE(prefs.Dirty());
    // Open on a missing path creates no file and the sets stay in memory, so nothing reaches the
    // disk before the flush.
    EXPECT_EQ(prefs.WriteCount(), 0);
    EXPECT_FALSE(fs::exists(File()));

    prefs.FlushIfDirty();
    EXPECT_EQ(prefs.WriteCount(), 1);
    EXPECT_FALSE(prefs.Dirty());
    prefs.FlushIfDirty();   // nothing changed since
    prefs.SetInt("k3", 3);  // same value: no change
    prefs.FlushIfDirty();
    EXPECT_EQ(prefs.WriteCount(), 1);

    PreferenceStore reopened;
    Reopen(reopened);
    // k0 holds 0, which is also what GetInt gives for a missing key, hence the default of -1.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(reopened.GetInt("k" + std::to_string(i), -1), i);
}

TEST_F(PreferenceStoreTest, PendingChangesAreWrittenWhenTheStoreCloses) {
    {
        PreferenceStore prefs;
        prefs.Open(File());
        // No Save or flush follows: leaving the scope destroys the store, and that must write the
        // change.
        prefs.SetString("Quit", "saved");
    }
    PreferenceStore prefs;
    Reopen(prefs);
    EXPECT_EQ(prefs.GetString("Quit"), "saved");
}

TEST_F(PreferenceStoreTest, InMemoryStoreWorksWithoutAFile) {
    PreferenceStore prefs;
    prefs.SetInt("a", 3);
    EXPECT_TRUE(prefs.Dirty());
    // With no path there is nothing to write, yet the flush clears the dirty flag. The write count
    // stays 0 and the values remain readable.
    prefs.FlushIfDirty();
    EXPECT_FALSE(prefs.Dirty());
    EXPECT_EQ(prefs.WriteCount(), 0);
    EXPECT_EQ(prefs.GetInt("a"), 3);
}

// A good prefs.json cut in half, as a crash in a non-atomic writer would leave it.
std::string Truncated(const fs::path& scratch) {
    PreferenceStore prefs;
    prefs.Open(scratch);
    prefs.SetInt("Money", 250);
    prefs.SetString("Name", "a long enough name to cut");
    prefs.Save();
    std::string text = ReadText(scratch);
    // The closing brace of the object lies in the half that is dropped, so the rest cannot parse.
    return text.substr(0, text.size() / 2);
}

TEST_F(PreferenceStoreTest, BadFileIsLoggedOnceMovedAsideAndReplacedByDefaults) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& file, const fs::path& dir)> make;
    };
    // Open judges the file as a whole. Valid JSON is rejected too if it is no object, if a value
    // lacks its type tag, or if an int exceeds 2147483647, and one such entry sends the entire
    // file aside.
    const Case cases[] = {
        {"corrupt", [](const fs::path& f, const fs::path&) { WriteText(f, "{\"Money\": {\"i\": 25"); }},
        {"truncated",
         [](const fs::path& f, const fs::path& d) { WriteText(f, Truncated(d / "scratch.json")); }},
        {"empty", [](const fs::path& f, const fs::path&) { WriteText(f, ""); }},
        {"not an object", [](const fs::path& f, const fs::path&) { WriteText(f, "[1, 2]"); }},
        {"untyped value", [](const fs::path& f, const fs::path&) { WriteText(f, R"({"Money": 250})"); }},
        {"int out of range",
         [](const fs::path& f, const fs::path&) { WriteText(f, R"({"M": {"i": 3000000000}})"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir / "prefs.json";
        c.make(file, dir.Path());
        WriteText(dir / "other.json", "untouched");

        // Starts after the bad file is made, because the truncated case runs a store of its own
        // whose messages must not be counted here.
        LogCapture log;
        PreferenceStore prefs;
        EXPECT_FALSE(prefs.Open(file));

        EXPECT_EQ(ErrorLines(log), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, file.string()));
        EXPECT_FALSE(fs::exists(file));
        EXPECT_TRUE(fs::exists(dir / "prefs.json.corrupt-1"));
        EXPECT_FALSE(prefs.HasKey("Money"));
        EXPECT_EQ(ReadText(dir / "other.json"), "untouched");
        // The store carries on with the same file.
        prefs.SetInt("Money", 1);
        EXPECT_TRUE(prefs.Save());
        PreferenceStore reopened;
        EXPECT_TRUE(reopened.Open(file));
        EXPECT_EQ(reopened.GetInt("Money"), 1);
    }
}

// Out of reach is not damaged: the file stays as it is, the store plays from the backup in memory and
// refuses to write over it.
TEST_F(PreferenceStoreTest, AFileThatCannotBeReadStaysAndIsNotWrittenOver) {
    {
        PreferenceStore prefs;
        prefs.Open(File());
        prefs.SetInt("Money", 2910);
        prefs.Save();
        // The second save leaves 2910 in the backup, so the value read later tells which file it
        // came from.
        prefs.SetInt("Money", 4865);
        prefs.Save();
    }
    fs::rename(File(), dir_ / "real.json");
    fs::create_directories(File() / "x");  // a folder: it cannot be read as a file
    LogCapture log;
    PreferenceStore prefs;
    EXPECT_FALSE(prefs.Open(File()));
    EXPECT_EQ(prefs.GetInt("Money"), 2910);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "left as it is"));
    prefs.SetInt("Money", 5000);
    EXPECT_FALSE(prefs.Save());
    EXPECT_TRUE(prefs.Dirty());
    // The entry x is still inside, so the folder was neither replaced nor emptied.
    EXPECT_TRUE(fs::is_directory(File() / "x"));
    EXPECT_FALSE(fs::exists(dir_ / "prefs.json.corrupt-1"));
}

TEST_F(PreferenceStoreTest, BadFileFallsBackToTheBackup) {
    {
        PreferenceStore prefs;
        prefs.Open(File());
        prefs.SetInt("Money", 100);
        prefs.Save();
        prefs.SetInt("Money", 200);  // now prefs.json.bak holds 100
        prefs.Save();
    }
    WriteText(File(), "{garbage");
    LogCapture log;
    PreferenceStore prefs;
    EXPECT_FALSE(prefs.Open(File()));
    EXPECT_EQ(prefs.GetInt("Money"), 100);
    // The damage is one error; falling back to the backup is a warning and does not add to this
    // count.
    EXPECT_EQ(ErrorLines(log), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, AtomicFile::BackupPath(File()).string()));
    EXPECT_EQ(ReadText(dir_ / "prefs.json.corrupt-1"), "{garbage");
}

TEST_F(PreferenceStoreTest, FailedWriteIsLoggedKeepsTheValuesAndRetriesLater) {
    // The store gets a subfolder, so that the test can swap it out and keep the original beside it
    // in dir_.
    const fs::path folder = dir_ / "data";
    fs::create_directory(folder);
    PreferenceStore prefs;
    ASSERT_TRUE(prefs.Open(folder / "prefs.json"));
    prefs.SetInt("Money", 1);
    ASSERT_TRUE(prefs.Save());

    // The folder is replaced by a regular file: no write can succeed (root ignores permissions).
    fs::rename(folder, dir_ / "data-away");
    WriteText(folder, "in the way");
    prefs.SetInt("Money", 2);
    {
        LogCapture log;
        prefs.FlushIfDirty();
        EXPECT_TRUE(log.Contains(LogLevel::Error, (folder / "prefs.json").string()));
        EXPECT_EQ(prefs.GetInt("Money"), 2);
        EXPECT_TRUE(prefs.Dirty());
        // Still 1 from the Save above: a failed attempt does not count as a write.
        EXPECT_EQ(prefs.WriteCount(), 1);
        // Further frames back off instead of logging every frame.
        for (int frame = 0; frame < 30; ++frame) prefs.FlushIfDirty();
        // 31 flushes have run by now; without the back-off each would log its own failure.
        EXPECT_LE(ErrorLines(log), 6);
    }

    fs::remove(folder);
    fs::rename(dir_ / "data-away", folder);
    // The next retry may be up to kMaxRetryFrames flushes away, so the loop allows that many plus
    // one and stops once a write has succeeded.
    for (int frame = 0; frame <= PreferenceStore::kMaxRetryFrames && prefs.Dirty(); ++frame)
        prefs.FlushIfDirty();
    EXPECT_FALSE(prefs.Dirty());
    PreferenceStore reopened;
    ASSERT_TRUE(reopened.Open(folder / "prefs.json"));
    EXPECT_EQ(reopened.GetInt("Money"), 2);
}

}  // namespace
}  // namespace platform

#include "platform/core/World.h"
#include "platform/storage/StorageSystem.h"

namespace {
using platform::storage_test::TempDir;

TEST(StorageSystem, WorldFlushesOncePerChangedFrameAndAtItsEnd) {
    TempDir dir;
    {
        platform::World world;
        auto& storage = world.System<platform::StorageSystem>();
        storage.Open(dir.Path());
        // These static calls name no store; the write counts below show that they reach the
        // storage of this world.
        platform::PlayerPrefs::SetInt("Money", 300);
        platform::PlayerPrefs::SetFloat("incomePrice", 160.f);
        world.Step(1);
        EXPECT_EQ(storage.prefs().WriteCount(), 1);
        world.Step(3);  // nothing changed: no writes
        EXPECT_EQ(storage.prefs().WriteCount(), 1);
        platform::PlayerPrefs::SetInt("Money", 260);  // pending when the world ends
    }
    platform::PreferenceStore reopened;
    reopened.Open(dir.Path() / "prefs.json");
    // 260 was set after the last step, so it was the end of the world that wrote it.
    EXPECT_EQ(reopened.GetInt("Money"), 260);
    EXPECT_FLOAT_EQ(reopened.GetFloat("incomePrice"), 160.f);
}

}  // namespace
