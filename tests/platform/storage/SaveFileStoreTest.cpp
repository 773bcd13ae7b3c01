/*
 * Checks a store that saves whole values, from single numbers to nested records, under a key in a
 * named JSON file. Record types list their members in a Fields template, and the names given there
 * are the names in the file. The parameterized tests run once in memory and once on disk, where
 * Reload swaps in a new store so that only what reached the file counts. The second fixture writes
 * Data.json by hand and checks how Load treats missing fields, wrong types, damaged files and
 * failed writes.
 */
#include "platform/storage/SaveFileStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/TempDir.h"

namespace platform {
namespace {
namespace fs = std::filesystem;
using storage_test::ReadText;
using storage_test::TempDir;
using storage_test::WriteText;

// Files may hold a rank as a number: {"rank": 1} in the hand-written JSON below must load without
// an error.
enum class Rank { Bronze, Silver, Gold };

struct Slot {
    Vector2 position;
    Color tint;
    // The elements of vector<bool> are proxy objects, not bool references, so the visitor cannot
    // treat this list quite like the others.
    std::vector<bool> flags;
    Rank rank = Rank::Bronze;
    // v receives each member by reference, so one list can serve saving and loading. A member left
    // out here would keep its default after a load, and the comparison in the round-trip test
    // would fail if the sample gave it another value.
    template <class V>
    void Fields(V& v) {
        v("position", position);
        v("tint", tint);
        v("flags", flags);
        v("rank", rank);
    }
    bool operator==(const Slot&) const = default;
};

struct CameraOffset {
    Vector3 offset;
    float smoothing = 1;
    std::vector<int> ids;
    template <class V>
    void Fields(V& v) {
        v("offset", offset);
        v("smoothing", smoothing);
        v("ids", ids);
    }
    bool operator==(const CameraOffset&) const = default;
};

// Combines the nestings the store must handle: a record in a record, lists and maps of records, a
// map of lists and a list of lists.
struct Inventory {
    std::string owner = "nobody";
    bool unlocked = false;
    Quaternion rotation;
    Vector4 extents;
    CameraOffset camera;
    std::vector<Slot> slots;
    std::map<std::string, Slot> named;
    std::map<std::string, std::vector<float>> curves;
    std::vector<std::vector<std::string>> grid;
    template <class V>
    void Fields(V& v) {
        v("owner", owner);
        v("unlocked", unlocked);
        v("rotation", rotation);
        v("extents", extents);
        v("camera", camera);
        v("slots", slots);
        v("named", named);
        v("curves", curves);
        v("grid", grid);
    }
    bool operator==(const Inventory&) const = default;
};

Inventory SampleInventory() {
    Inventory inv;
    inv.owner = "Vorlet \"the\" maker";
    inv.unlocked = true;
    inv.rotation = {0.1f, -0.2f, 0.3f, 0.9f};
    inv.extents = {1, 2, 3, 4};
    inv.camera = {{0.1f, 2.5f, -7}, 0.25f, {3, 1, 4}};
    // The braces follow the order in which Slot declares its members. The second slot is all
    // defaults, and must still come back as an element of the list.
    inv.slots = {{{1, 2}, {0.5f, 0.25f, 1, 0.75f}, {true, false, true}, Rank::Gold}, {}};
    inv.named["left"] = {{-1, 0}, {1, 0, 0, 1}, {}, Rank::Silver};
    inv.named["right"] = {};
    inv.curves = {{"ease", {0, 0.1f, 1}}, {"flat", {}}};
    // The empty row in the middle must survive too: if it were dropped, "c" would move from index
    // 2 to index 1.
    inv.grid = {{"a", "b"}, {}, {"c"}};
    return inv;
}

// Each test runs against a store in memory and one on disk read back by a fresh store.
class SaveFileStoreTest : public ::testing::TestWithParam<bool> {
protected:
    bool OnDisk() const { return GetParam(); }
    std::unique_ptr<SaveFileStore> Make() const {
        return OnDisk() ? std::make_unique<SaveFileStore>(dir_ / "saves") : std::make_unique<SaveFileStore>();
    }
    // On disk a new store sees only what reached the file; in memory the same store is kept.
    SaveFileStore& Reload() {
        // On disk this destroys the previous store, so a reference from an earlier Reload must not
        // be used afterwards.
        if (OnDisk()) store_ = Make();
        return *store_;
    }

    // Must be declared before store_, whose initializer reads it. Destruction runs in reverse, so
    // the store is gone before its folder is removed.
    TempDir dir_;
    std::unique_ptr<SaveFileStore> store_ = Make();
};

// The parameter is the answer to OnDisk(): false runs each test in memory, true on disk, and the
// lambda puts that into the test's name.
INSTANTIATE_TEST_SUITE_P(Where, SaveFileStoreTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OnDisk" : "InMemory"; });

TEST_P(SaveFileStoreTest, NestedRecordWithListsVectorsAndMapsRoundTrips) {
    const Inventory inv = SampleInventory();
    ASSERT_TRUE(store_->Save("IdleInventory", inv, "IdleInventoryData"));
    ASSERT_TRUE(store_->Save("Level", 12, "IdleInventoryData"));
    ASSERT_TRUE(store_->Save("Ratio", 0.1f, "IdleInventoryData"));

    SaveFileStore& s = Reload();
    EXPECT_EQ(s.Load<Inventory>("IdleInventory", "IdleInventoryData"), inv);
    EXPECT_EQ(s.Load<int>("Level", "IdleInventoryData"), 12);
    EXPECT_EQ(s.Load<float>("Ratio", "IdleInventoryData"), 0.1f);
    EXPECT_EQ(s.Load<int>("Missing", "IdleInventoryData", -1), -1);
    if (OnDisk()) {
        EXPECT_TRUE(fs::exists(dir_ / "saves" / "IdleInventoryData.json"));
    }
}

TEST_P(SaveFileStoreTest, KeysAndFilesCanBeDeleted) {
    store_->Save("a", 1, "Slots");
    store_->Save("b", 2, "Slots");
    store_->Save("a", 3, "Slots");  // twice, so that on disk a backup exists
    EXPECT_TRUE(store_->DeleteKey("a", "Slots"));
    // The result tells whether the key was there, so deleting it a second time gives false.
    EXPECT_FALSE(store_->DeleteKey("a", "Slots"));

    SaveFileStore& s = Reload();
    EXPECT_FALSE(s.KeyExists("a", "Slots"));
    EXPECT_TRUE(s.KeyExists("b", "Slots"));
    EXPECT_TRUE(s.FileExists("Slots"));
    EXPECT_FALSE(s.FileExists("Other"));

    EXPECT_TRUE(s.DeleteFile("Slots"));
    EXPECT_FALSE(s.FileExists("Slots"));
    // Deleted for good: the backup must not bring it back.
    SaveFileStore& again = Reload();
    EXPECT_FALSE(again.FileExists("Slots"));
    EXPECT_FALSE(again.KeyExists("b", "Slots"));
}

TEST_P(SaveFileStoreTest, BadFileNamesAreRefused) {
    LogCapture log;
    for (const char* name : {"", "..", "../escape", "a/b"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(store_->Save("k", 1, name));
        EXPECT_EQ(store_->Load("k", name, 5), 5);
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, "../escape"));
    // From the folder dir_/saves, the name "../escape" would have ended up here, outside the
    // store's own folder.
    EXPECT_FALSE(fs::exists(dir_ / "escape.json"));
}

// Files written by hand (or by an older build) meet the loader here.
class SaveFileStoreFileTest : public ::testing::Test {
protected:
    void Put(const std::string& json) {
        // Does nothing if the folder exists, so Put can be called again; WriteText then replaces
        // the earlier content.
        fs::create_directories(dir_ / "saves");
        WriteText(dir_ / "saves" / "Data.json", json);
    }
    fs::path FilePath() const { return dir_ / "saves" / "Data.json"; }

    TempDir dir_;
};

TEST_F(SaveFileStoreFileTest, MissingFieldsKeepTheDefaults) {
    // y, z, smoothing and ids are absent and keep their defaults, while the unknown field "extra"
    // is passed over and does not fail the load.
    Put(R"({"cam": {"offset": {"x": 1}, "extra": true}})");
    SaveFileStore store(dir_ / "saves");
    EXPECT_EQ(store.Load<CameraOffset>("cam", "Data"), (CameraOffset{{1, 0, 0}, 1, {}}));
    // The caller's default fills what the file lacks.
    EXPECT_EQ(store.Load("cam", "Data", CameraOffset{{0, 5, 5}, 2, {9}}), (CameraOffset{{1, 5, 5}, 2, {9}}));
}

TEST_F(SaveFileStoreFileTest, IntegersReadAsFloats) {
    // Whole numbers are accepted for floats; the reverse is not, as the 1.5 read as an int in the
    // next test shows.
    Put(R"({"speed": 2, "pos": {"x": 1, "y": -3}})");
    SaveFileStore store(dir_ / "saves");
    EXPECT_EQ(store.Load<float>("speed", "Data"), 2.f);
    EXPECT_EQ(store.Load<Vector2>("pos", "Data"), (Vector2{1, -3}));
}

TEST_F(SaveFileStoreFileTest, WrongTypeGivesTheDefaultAndNamesFileKeyAndPlace) {
    struct Case {
        const char* json;
        std::function<bool(SaveFileStore&)> loadsDefault;
        const char* where;  // expected in the error line
    };
    // Differs from a default-made CameraOffset in every member, so getting it back proves that the
    // caller's default was returned whole, not partly filled.
    const CameraOffset cam{{7, 7, 7}, 3, {1}};
    // One bad part discards the entire value: in {"ids": [1, "x"]} the 1 is fine, yet cam comes
    // back unchanged. The place is a path from the value under the key, with indexes counted from
    // 0, so "x" is at ids[1].
    const Case cases[] = {
        {R"({"k": "text"})", [](SaveFileStore& s) { return s.Load("k", "Data", 5) == 5; }, "expected int"},
        {R"({"k": 1.5})", [](SaveFileStore& s) { return s.Load("k", "Data", 5) == 5; }, "found float"},
        {R"({"k": 3000000000})", [](SaveFileStore& s) { return s.Load("k", "Data", 5) == 5; },
         "out of range"},
        {R"({"k": 1})", [](SaveFileStore& s) { return s.Load("k", "Data", false) == false; },
         "expected bool"},
        {R"({"k": [1, 2]})",
         [](SaveFileStore& s) { return s.Load<std::map<std::string, int>>("k", "Data").empty(); },
         "expected record"},
        {R"({"k": {"smoothing": "fast"}})", [&](SaveFileStore& s) { return s.Load("k", "Data", cam) == cam; },
         "'smoothing'"},
        {R"({"k": {"ids": [1, "x"]}})", [&](SaveFileStore& s) { return s.Load("k", "Data", cam) == cam; },
         "'ids[1]'"},
        {R"({"k": {"offset": {"y": null}}})",
         [&](SaveFileStore& s) { return s.Load("k", "Data", cam) == cam; }, "'offset.y'"},
        {R"({"k": [{"rank": 1}, {"tint": {"a": "x"}}]})",
         [](SaveFileStore& s) { return s.Load<std::vector<Slot>>("k", "Data").empty(); }, "'[1].tint.a'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Put(c.json);
        SaveFileStore store(dir_ / "saves");
        LogCapture log;
        EXPECT_TRUE(c.loadsDefault(store));
        // ASSERT, because the lines below index the first entry. One bad value must give exactly
        // one message.
        ASSERT_EQ(log.Lines().size(), 1u);
        const std::string& line = log.Lines()[0].text;
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
        EXPECT_NE(line.find(FilePath().string()), std::string::npos) << line;
        EXPECT_NE(line.find("key 'k'"), std::string::npos) << line;
        EXPECT_NE(line.find(c.where), std::string::npos) << line;
    }
}

TEST_F(SaveFileStoreFileTest, CorruptFileIsMovedAsideAndTheStoreCarriesOn) {
    // The text breaks off inside a string. Level stands complete before the break, but it is not
    // salvaged: the load below gives -1.
    Put(R"({"Level": 3, "Name": "tru)");
    SaveFileStore store(dir_ / "saves");
    LogCapture log;
    EXPECT_EQ(store.Load("Level", "Data", -1), -1);
    EXPECT_EQ(log.Count("cannot load"), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, FilePath().string()));
    EXPECT_EQ(ReadText(dir_ / "saves" / "Data.json.corrupt-1"), R"({"Level": 3, "Name": "tru)");

    EXPECT_TRUE(store.Save("Level", 4, "Data"));
    SaveFileStore fresh(dir_ / "saves");
    EXPECT_EQ(fresh.Load("Level", "Data", -1), 4);
}

TEST_F(SaveFileStoreFileTest, BadFileFallsBackToTheBackup) {
    {
        SaveFileStore store(dir_ / "saves");
        store.Save("Level", 1, "Data");
        store.Save("Level", 2, "Data");
    }
    WriteText(FilePath(), "");
    SaveFileStore store(dir_ / "saves");
    // The overwritten file no longer loads, so 1 comes from the backup that the second save left
    // behind.
    EXPECT_EQ(store.Load("Level", "Data", -1), 1);
}

TEST_F(SaveFileStoreFileTest, FailedWriteKeepsTheValueInMemory) {
    // A regular file in place of the folder makes the write fail whatever the user's permissions.
    WriteText(dir_ / "saves", "a file where the folder should be");
    SaveFileStore store(dir_ / "saves");
    LogCapture log;
    EXPECT_FALSE(store.Save("Level", 9, "Data"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, FilePath().string()));
    EXPECT_EQ(store.Load("Level", "Data", -1), 9);
}

}  // namespace
}  // namespace platform
