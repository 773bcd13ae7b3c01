// Preference writes on the writer thread: the frame flush hands over and goes on, the newest
// snapshot is what lands, Save() and closing wait for it, and a failed write is logged on the main
// thread and written again once the obstacle is gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/Log.h"
#include "platform/storage/BackgroundWriter.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/TempDir.h"

namespace platform {
namespace {
namespace fs = std::filesystem;
using storage_test::ErrorLines;
using storage_test::ReadText;
using storage_test::TempDir;

class BackgroundWriteTest : public ::testing::Test {
protected:
    fs::path File() const { return dir_ / "prefs.json"; }
    int Read(const char* key) const {
        PreferenceStore reader;
        EXPECT_TRUE(reader.Open(File()));
        return reader.GetInt(key, -1);
    }

    TempDir dir_;
};

// Many frames of changes: what is on disk after Save() is the newest, and the flushes never
// wrote more often than they were asked to.
TEST_F(BackgroundWriteTest, TheNewestSnapshotLandsAndSaveWaitsForIt) {
    PreferenceStore prefs;
    ASSERT_TRUE(prefs.Open(File()));
    prefs.WriteInBackground(true);
    for (int frame = 1; frame <= 200; ++frame) {
        prefs.SetInt("Money", frame);
        prefs.FlushIfDirty();
    }
    EXPECT_FALSE(prefs.Dirty());
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(Read("Money"), 200);
    EXPECT_GE(prefs.WriteCount(), 1);
    EXPECT_LE(prefs.WriteCount(), 201);
}

TEST_F(BackgroundWriteTest, ClosingTheStoreWaitsForTheLastHandOver) {
    {
        PreferenceStore prefs;
        ASSERT_TRUE(prefs.Open(File()));
        prefs.WriteInBackground(true);
        prefs.SetInt("DoorLevel", 7);
        prefs.FlushIfDirty();  // handed over, not waited for
        prefs.SetInt("DoorLevel", 8);
        prefs.FlushIfDirty();
    }
    EXPECT_EQ(Read("DoorLevel"), 8);
}

// The file's place is taken by a folder: the write fails on the writer thread, the error reaches
// the log on the main thread, the values stay, and the store writes again once the place is free.
TEST_F(BackgroundWriteTest, AFailedWriteIsLoggedAndRetried) {
    PreferenceStore prefs;
    ASSERT_TRUE(prefs.Open(File()));
    prefs.WriteInBackground(true);
    fs::create_directories(File());
    LogCapture log;
    prefs.SetInt("Money", 5);
    EXPECT_FALSE(prefs.Save());
    EXPECT_GE(ErrorLines(log), 1);
    EXPECT_TRUE(prefs.Dirty());
    EXPECT_EQ(prefs.GetInt("Money"), 5);

    fs::remove(File());
    // Flushes wait 1, 2, ... frames after a failure; a few hundred are plenty.
    for (int frame = 0; frame < 600 && prefs.Dirty(); ++frame) prefs.FlushIfDirty();
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(Read("Money"), 5);
}

// The writer on its own: tickets count up, a ticket replaced before it was taken counts as done
// once a later one is, and what lands is the last contents handed over.
TEST_F(BackgroundWriteTest, TheWriterReplacesWhatItHasNotTakenYet) {
    const fs::path file = dir_ / "plain.txt";
    BackgroundWriter writer(file);
    uint64_t last = 0;
    for (int i = 0; i < 50; ++i) {
        std::string text = "version " + std::to_string(i);
        const uint64_t t = writer.Submit(text);
        EXPECT_EQ(t, last + 1);
        last = t;
    }
    const BackgroundWriter::Outcome first = writer.WaitFor(1);
    EXPECT_GE(first.ticket, 1u);
    const BackgroundWriter::Outcome o = writer.WaitFor(last);
    EXPECT_EQ(o.ticket, last);
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(ReadText(file), "version 49");
}

}  // namespace
}  // namespace platform
