/*
 * Runs AtomicFile against real files in temp folders: writing with a backup, reading with a reason
 * for refusal, moving a bad file aside, and loading with fallback from file to backup. The tests
 * put files, folders or links in place, make the call, then compare its result with the log and
 * with what is left on disk. LogCapture is created after the setup, so the lines it counts or
 * searches come from the calls that follow it. Backup, scratch and moved-aside names sit beside
 * the file, so a test can occupy them beforehand.
 */
#include "platform/storage/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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
    // A first write has no earlier version to keep, so no backup may appear yet.
    EXPECT_FALSE(fs::exists(AtomicFile::BackupPath(file)));
    ASSERT_TRUE(AtomicFile::Write(file, "two"));
    ASSERT_TRUE(AtomicFile::Write(file, "three"));

    EXPECT_EQ(AtomicFile::Read(file), "three");
    // Only one generation is kept: after "one", "two", "three" the backup holds "two" and "one" is
    // gone.
    EXPECT_EQ(AtomicFile::Read(AtomicFile::BackupPath(file)), "two");
    // Only the file and its backup remain: no temp names left behind.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.Path())) names.push_back(e.path().filename().string());
    // A directory iterator gives its entries in no set order, so the names are sorted before the
    // comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"data.json", "data.json.bak"}));
}

TEST(AtomicFile, FailedWriteIsLoggedAndLeavesTheOldFileWhole) {
    struct Case {
        const char* name;
        void (*breakIt)(const fs::path& file);
    };
    // The += on a copy of the path extends the file name without adding a separator, so data.json
    // becomes data.json.tmp. The backup folder gets a child because a rename cannot replace a
    // folder that has contents, nor can a plain remove delete it.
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
        // This write must come before breakIt: it puts down the old contents that the failed write
        // has to leave alone.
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
    // The parent of this path is a regular file, so the folder for data.json can neither exist nor
    // be created.
    const fs::path file = dir / "blocker" / "data.json";
    LogCapture log;
    EXPECT_FALSE(AtomicFile::Write(file, "new"));
    // One failed write gives exactly one error line, however many steps it went through.
    EXPECT_EQ(ErrorLines(log), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, file.string()));
}

TEST(AtomicFile, ReadOfAMissingOrUnreadableFileGivesNothingAndAReason) {
    TempDir dir;
    fs::create_directory(dir / "folder");
    // One name has nothing behind it and the other is a folder; both give nullopt and an error
    // text that contains the name.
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
    // Numbers 1 and 2 are taken, so the copy must get 3, the next free one, and the returned path
    // must say so.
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
    // An empty file or backup means it is not created at all, which differs from one with bad
    // contents. An empty used means the parser accepted no text, and errors is an exact count.
    struct Case {
        const char* name;
        std::optional<std::string> file, backup;
        AtomicFile::LoadResult result;
        std::optional<std::string> used;
        int errors;
        bool movedAside;
    };
    using R = AtomicFile::LoadResult;
    // Missing is kept for the case where neither file exists; once bad contents were found without
    // a usable backup, the result is Defaults. A missing file with a good backup is Recovered
    // without an error, and only a warning tells of it.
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
        // The parser decides what counts as good and records a text only when it accepts it. In
        // the second row it refuses "garbage", is then called with "ok:old" and accepts that, so
        // used ends as the backup's text.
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
        // The folder is new for each row, so a file moved aside gets number 1, and it must still
        // hold the bad bytes unchanged.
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

namespace platform {
namespace {

// What is not a regular file of ours is reported and treated as absent: never read into memory, never
// blocked on, never moved aside, deleted or written over.
TEST(AtomicFile, WhatIsNotARegularFileIsRefusedAndLeftAsItIs) {
    struct Case {
        const char* name;
        void (*make)(const fs::path& file);
        AtomicFile::ReadError why;
    };
    const Case cases[] = {
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
         AtomicFile::ReadError::NotRegular},
        {"a link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
         AtomicFile::ReadError::NotRegular},
        {"a link to a good file",
         [](const fs::path& f) {
             // The link's target is a valid file of its own, so the refusal is due to the link and
             // not to the contents. It stays under a known name so that the end of the test can
             // check its text.
             WriteText(fs::path(f) += ".elsewhere", "{}");
             fs::create_symlink(fs::path(f) += ".elsewhere", f);
         },
         AtomicFile::ReadError::NotRegular},
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }, AtomicFile::ReadError::NotRegular},
        {"a sparse file past the size limit",
         [](const fs::path& f) {
             WriteText(f, "{");
             // Growing the file this way writes no data, and one byte over kMaxBytes is the
             // smallest size that must be refused.
             fs::resize_file(f, AtomicFile::kMaxBytes + 1);
         },
         AtomicFile::ReadError::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir / "prefs.json";
        c.make(file);
        // symlink_status looks at the name itself and does not follow a link, so a link replaced
        // by a regular file would show up as a changed type.
        const auto before = fs::symlink_status(file).type();
        std::string error;
        AtomicFile::ReadError why = AtomicFile::ReadError::None;
        EXPECT_EQ(AtomicFile::Read(file, &error, &why), std::nullopt);
        EXPECT_EQ(why, c.why);
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;

        LogCapture log;
        bool leftInPlace = false;
        int parsed = 0;
        auto result = AtomicFile::Load(
            file, [&](const std::string&, std::string&) { return ++parsed, true; }, &leftInPlace);
        EXPECT_EQ(result, AtomicFile::LoadResult::Defaults);
        // The caller learns through this flag that the obstacle is still at the path, since
        // Defaults is also the result when a bad file has been moved aside.
        EXPECT_TRUE(leftInPlace);
        EXPECT_EQ(parsed, 0);
        EXPECT_TRUE(log.Contains(LogLevel::Error, file.string()));
        EXPECT_FALSE(AtomicFile::Write(file, "{\"new\":1}"));
        EXPECT_EQ(fs::symlink_status(file).type(), before);
        EXPECT_FALSE(fs::exists(fs::path(file) += ".corrupt-1"));
        // Only the row with a link to a good file creates this name; there the refused write must
        // not have reached the target.
        if (fs::exists(fs::path(file) += ".elsewhere")) {
            EXPECT_EQ(ReadText(fs::path(file) += ".elsewhere"), "{}");
        }
    }
}

// A link planted at one of the names a save writes through never sends the write where it points.
TEST(AtomicFile, LinksPlantedAtTheScratchNamesAreNeverFollowed) {
    for (const char* planted : {"data.json.tmp", "data.json.bak.tmp", "data.json.bak"}) {
        SCOPED_TRACE(planted);
        TempDir dir;
        const fs::path file = dir / "data.json";
        const fs::path victim = dir / "victim.txt";
        WriteText(victim, "precious");
        ASSERT_TRUE(AtomicFile::Write(file, "one"));
        // create_symlink fails if the name is taken, while remove on a name that does not exist is
        // no error, so this works for all three names.
        fs::remove(dir / planted);
        fs::create_symlink(victim, dir / planted);
        EXPECT_TRUE(AtomicFile::Write(file, "two"));
        EXPECT_TRUE(AtomicFile::Write(file, "three"));
        EXPECT_EQ(ReadText(victim), "precious");
        EXPECT_EQ(AtomicFile::Read(file), "three");
        // Read refuses links, so getting "two" here also shows that the backup name holds a
        // regular file again, even where the link was planted at that very name.
        EXPECT_EQ(AtomicFile::Read(AtomicFile::BackupPath(file)), "two");
    }
}

// Out of reach is not damaged: once a read failed, the file is not written over until it reads again.
TEST(AtomicFile, AFileThatCouldNotBeReadIsNotWrittenOverUntilItCanBe) {
    TempDir dir;
    const fs::path file = dir / "prefs.json";
    fs::create_symlink(dir / "nowhere", file);  // refused when read: a stand-in for EACCES or EIO
    // This failed read is what blocks the write below. The test holds no object, so the block is
    // remembered by path inside AtomicFile.
    EXPECT_EQ(AtomicFile::Read(file), std::nullopt);
    fs::remove(file);
    WriteText(file, "kept");
    LogCapture log;
    // The file is regular and readable by now, but nobody has read it since the failure, so the
    // write is still refused.
    EXPECT_FALSE(AtomicFile::Write(file, "new"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "could not be read"));
    EXPECT_EQ(ReadText(file), "kept");
    EXPECT_EQ(AtomicFile::Read(file), "kept");  // it reads again: writes go through
    EXPECT_TRUE(AtomicFile::Write(file, "new"));
    EXPECT_EQ(ReadText(file), "new");
}

}  // namespace
}  // namespace platform
