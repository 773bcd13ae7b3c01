#include "platform/storage/AtomicFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/storage/TempDir.h"

namespace platform {
namespace {
namespace fs = std::filesystem;
using storage_test::ErrorLines;
using storage_test::ReadText;
using storage_test::TempDir;
using storage_test::WriteText;

TEST(AtomicFile, EachWriteKeepsThePreviousVersionAsBackup) {
    TempDir dir;
    const fs::path file = dir / "data.json";
    ASSERT_TRUE(AtomicFile::Write(file, "one"));
    EXPECT_FALSE(fs::exists(AtomicFile::BackupPath(file)));
    ASSERT_TRUE(AtomicFile::Write(file, "two"));
    ASSERT_TRUE(AtomicFile::Write(file, "three"));

    EXPECT_EQ(AtomicFile::Read(file), "three");
    EXPECT_EQ(AtomicFile::Read(AtomicFile::BackupPath(file)), "two");
    // Only the file and its backup remain: no temp names left behind.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.Path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"data.json", "data.json.bak"}));
}

TEST(AtomicFile, FailedWriteIsLoggedAndLeavesTheOldFileWhole) {
    struct Case {
        const char* name;
        void (*breakIt)(const fs::path& file);
    };
    const Case cases[] = {
        {"temp name taken by a folder",
         [](const fs::path& f) { fs::create_directory(fs::path(f) += ".tmp"); }},
        {"backup name taken by a full folder",
         [](const fs::path& f) { fs::create_directories(AtomicFile::BackupPath(f) / "x"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir / "data.json";
        ASSERT_TRUE(AtomicFile::Write(file, "old"));
        c.breakIt(file);
        LogCapture log;
        EXPECT_FALSE(AtomicFile::Write(file, "new"));
        EXPECT_TRUE(log.Contains(LogLevel::Error, file.string()));
        EXPECT_EQ(ReadText(file), "old");
    }
}

TEST(AtomicFile, WriteUnderARegularFileFailsWithTheFileNamed) {
    TempDir dir;
    WriteText(dir / "blocker", "x");
    const fs::path file = dir / "blocker" / "data.json";
    LogCapture log;
    EXPECT_FALSE(AtomicFile::Write(file, "new"));
    EXPECT_EQ(ErrorLines(log), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, file.string()));
}

TEST(AtomicFile, ReadOfAMissingOrUnreadableFileGivesNothingAndAReason) {
    TempDir dir;
    fs::create_directory(dir / "folder");
    for (const char* name : {"missing", "folder"}) {
        std::string error;
        EXPECT_EQ(AtomicFile::Read(dir / name, &error), std::nullopt) << name;
        EXPECT_NE(error.find(name), std::string::npos) << error;
    }
}

TEST(AtomicFile, MoveAsideNeverReplacesAnEarlierCopy) {
    TempDir dir;
    const fs::path file = dir / "prefs.json";
    WriteText(dir / "prefs.json.corrupt-1", "first");
    WriteText(dir / "prefs.json.corrupt-2", "second");
    WriteText(file, "third");
    LogCapture log;
    const fs::path moved = AtomicFile::MoveAside(file);

    EXPECT_EQ(moved, dir / "prefs.json.corrupt-3");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(ReadText(dir / "prefs.json.corrupt-1"), "first");
    EXPECT_EQ(ReadText(dir / "prefs.json.corrupt-2"), "second");
    EXPECT_EQ(ReadText(moved), "third");
    EXPECT_TRUE(log.Contains(moved.string()));
}

// Each row: what lies on disk, what Load must use, and how loud it must be.
TEST(AtomicFile, LoadFallsBackToTheBackupOnlyWhenTheFileIsMissingOrBad) {
    struct Case {
        const char* name;
        std::optional<std::string> file, backup;
        AtomicFile::LoadResult result;
        std::optional<std::string> used;
        int errors;
        bool movedAside;
    };
    using R = AtomicFile::LoadResult;
    const Case cases[] = {
        {"good file", "ok:new", "ok:old", R::Loaded, "ok:new", 0, false},
        {"bad file, good backup", "garbage", "ok:old", R::Recovered, "ok:old", 1, true},
        {"bad file, no backup", "garbage", std::nullopt, R::Defaults, std::nullopt, 1, true},
        {"bad file, bad backup", "garbage", "junk", R::Defaults, std::nullopt, 1, true},
        {"missing file, good backup", std::nullopt, "ok:old", R::Recovered, "ok:old", 0, false},
        {"nothing", std::nullopt, std::nullopt, R::Missing, std::nullopt, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir / "prefs.json";
        if (c.file) WriteText(file, *c.file);
        if (c.backup) WriteText(AtomicFile::BackupPath(file), *c.backup);

        LogCapture log;
        std::optional<std::string> used;
        auto result = AtomicFile::Load(file, [&](const std::string& text, std::string& error) {
            if (!text.starts_with("ok:")) {
                error = "not ok";
                return false;
            }
            used = text;
            return true;
        });

        EXPECT_EQ(result, c.result);
        EXPECT_EQ(used, c.used);
        EXPECT_EQ(ErrorLines(log), c.errors);
        if (c.errors) {
            EXPECT_TRUE(log.Contains(LogLevel::Error, file.string()));
        }
        if (c.result == R::Recovered) {
            EXPECT_TRUE(log.Contains(LogLevel::Warning, ".bak"));
        }
        EXPECT_EQ(fs::exists(dir / "prefs.json.corrupt-1"), c.movedAside);
        if (c.movedAside) {
            EXPECT_EQ(ReadText(dir / "prefs.json.corrupt-1"), *c.file);
        }
        // The backup is never touched by loading.
        if (c.backup) {
            EXPECT_EQ(ReadText(AtomicFile::BackupPath(file)), *c.backup);
        }
    }
}

}  // namespace
}  // namespace platform
