/*
 * Checks which folder DataFolder::Resolve picks from an explicit path and three environment
 * variables, and that the folder and its saves folder get created. The environment belongs to the
 * whole process, so the fixture records the variables before each test and restores them
 * afterwards. Paths are built under a temp folder, which keeps the real home folder out of it.
 */
#include "platform/storage/DataFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/Log.h"
#include "platform/storage/TempDir.h"

namespace platform {
namespace {
namespace fs = std::filesystem;
using storage_test::TempDir;
using storage_test::WriteText;

// saved_ runs parallel to this array by index, so its size has to grow along with this one.
constexpr std::array<const char*, 3> kVars = {"BALLOON_DOOR_DATA", "XDG_DATA_HOME", "HOME"};

// Puts the environment back as it was, whatever a test sets.
class DataFolderTest : public ::testing::Test {
protected:
    // An unset variable stays nullopt, so the destructor unsets it again instead of leaving it
    // empty. The text is copied because a later setenv may invalidate the pointer from getenv.
    DataFolderTest() {
        for (std::size_t i = 0; i < kVars.size(); ++i)
            if (const char* v = std::getenv(kVars[i])) saved_[i] = v;
    }
    ~DataFolderTest() override {
        for (std::size_t i = 0; i < kVars.size(); ++i) Set(kVars[i], saved_[i]);
    }
    static void Set(const char* name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }

    TempDir dir_;

private:
    std::array<std::optional<std::string>, 3> saved_;
};

TEST_F(DataFolderTest, FirstGivenSourceWinsAndTheFolderIsCreated) {
    struct Case {
        const char* name;
        std::optional<std::string> explicitDir, data, xdg;
        std::string expected;  // under the temp folder
    };
    // An explicit folder or BALLOON_DOOR_DATA is used as it stands, while XDG_DATA_HOME gets
    // balloon-door added: root/xdg becomes root/xdg/balloon-door.
    const std::string root = dir_.Path().string();
    const Case cases[] = {
        {"--data-dir beats everything", root + "/cli", root + "/env", root + "/xdg", "cli"},
        {"BALLOON_DOOR_DATA next", std::nullopt, root + "/env", root + "/xdg", "env"},
        {"then XDG_DATA_HOME", std::nullopt, std::nullopt, root + "/xdg", "xdg/balloon-door"},
        {"empty variables count as unset", std::nullopt, "", "", "home/.local/share/balloon-door"},
        {"relative XDG_DATA_HOME is ignored", std::nullopt, std::nullopt, "rel",
         "home/.local/share/balloon-door"},
        {"else HOME", std::nullopt, std::nullopt, std::nullopt, "home/.local/share/balloon-door"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set("BALLOON_DOOR_DATA", c.data);
        Set("XDG_DATA_HOME", c.xdg);
        Set("HOME", root + "/home");

        std::optional<fs::path> explicitDir;
        if (c.explicitDir) explicitDir = *c.explicitDir;
        const fs::path got = DataFolder::Resolve(explicitDir);

        EXPECT_EQ(got, dir_ / c.expected);
        EXPECT_TRUE(fs::is_directory(DataFolder::Saves(got)));
    }
}

TEST_F(DataFolderTest, RelativeFolderIsMadeAbsolute) {
    const fs::path before = fs::current_path();
    fs::current_path(dir_.Path());
    const fs::path got = DataFolder::Resolve(fs::path("player"));
    // The working folder is shared by the whole process, so it is put back before anything is
    // checked.
    fs::current_path(before);
    EXPECT_EQ(got, dir_ / "player");
    EXPECT_TRUE(fs::is_directory(got / "saves"));
}

TEST_F(DataFolderTest, UncreatableFolderIsLoggedAndStillReturned) {
    // A regular file stands where a parent folder is needed, so creating the path must fail.
    WriteText(dir_ / "file", "x");
    LogCapture log;
    const fs::path wanted = dir_ / "file" / "data";
    EXPECT_EQ(DataFolder::Resolve(wanted), wanted);
    EXPECT_TRUE(log.Contains(LogLevel::Error, wanted.string()));
}

}  // namespace
}  // namespace platform
