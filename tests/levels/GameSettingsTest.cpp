// The game settings asset: the defaults of a new asset, the shipped file, and files that are partial or
// broken.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "levels/GameSettings.h"
#include "platform/core/Log.h"

namespace fs = std::filesystem;
using Game::Settings::GameSettings;
using platform::LogCapture;
using platform::LogLevel;

namespace {

// Checks what GameSettings::Current() yields for a missing, partial, broken or out-of-range
// GameSettings.json, and what it logs. The fixture points the settings at a temporary folder; a
// test writes its file there, reads Current() and compares. This helper holds the full set of
// defaults, so a new object, a missing file and a file that does not parse are measured against
// the same values. The current settings are shared state: the file must be written before they are
// read, and ResetCurrent() must come between two reads in one test.
void ExpectNewAssetValues(const GameSettings& s) {
    EXPECT_EQ(s.animationSpeedBorder, 4);
    EXPECT_FLOAT_EQ(s.hoseAirSpeed, 0.1f);
    EXPECT_FLOAT_EQ(s.sellButtonCoolDown, 5);
    EXPECT_EQ(s.popUpAddTime, 10);
    EXPECT_EQ(s.playerTransformClamp, (platform::Vector2{0, 0}));
    EXPECT_FLOAT_EQ(s.followerSpeed, 0);
    EXPECT_FLOAT_EQ(s.relativeFollowDelay, 0);
    EXPECT_FLOAT_EQ(s.relativeSwipeSensibility, 0);
    EXPECT_FLOAT_EQ(s.relativeSwipeDeadZone, 0);
    EXPECT_FLOAT_EQ(s.playerFollowDelay, 0);
    EXPECT_FLOAT_EQ(s.thirdPersonForwardSpeed, 5);
    EXPECT_FLOAT_EQ(s.thirdPersonMaxDegreeDelta, 720);
    // The door's health 200 a door from 200, the balloon's cap 400 a level from 400.
    EXPECT_EQ(s.DoorHealth(0), 200);
    // Indices count from 0: 200 + 4 * 200 = 1000 for the fifth door, and below 400 + 2 * 400 =
    // 1200 for the third cap.
    EXPECT_EQ(s.DoorHealth(4), 1000);
    EXPECT_EQ(s.BaloonCap(0), 400);
    EXPECT_EQ(s.BaloonCap(2), 1200);
}

class GameSettingsTest : public testing::Test {
protected:
    // The process id keeps test processes that run at the same time out of each other's folder.
    fs::path folder = fs::temp_directory_path() / ("bd-game-settings-" + std::to_string(::getpid()));
    // The folder is emptied first, since a GameSettings.json left there would spoil the test that
    // needs no file.
    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder);
        GameSettings::SetAssetsFolder(folder);
    }
    // The folder setting outlives the test, so it goes back to the default before the folder is
    // deleted.
    void TearDown() override {
        VorletGame::Events::SettingsAssets::UseDefaultFolder();
        fs::remove_all(folder);
    }
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the next read; opening it again replaces the earlier text.
    void Write(const std::string& text) { std::ofstream(folder / "GameSettings.json") << text; }
};

TEST_F(GameSettingsTest, ANewAssetHasTheGivenDefaults) {
    ExpectNewAssetValues(GameSettings());
    // The capture starts before Current() because the warning comes from the read itself. A
    // missing file is only a warning, while one that does not parse is an error.
    LogCapture log;
    ExpectNewAssetValues(GameSettings::Current());  // no file: the same values
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "GameSettings"));
}

TEST_F(GameSettingsTest, APartialFileChangesOnlyWhatItNames) {
    Write(R"({"hoseAirSpeed": 0.25, "playerTransformClamp": {"x": -3, "y": 3}})");
    const GameSettings& s = GameSettings::Current();
    EXPECT_FLOAT_EQ(s.hoseAirSpeed, 0.25f);
    EXPECT_EQ(s.playerTransformClamp, (platform::Vector2{-3, 3}));
    EXPECT_EQ(s.animationSpeedBorder, 4);
    EXPECT_EQ(s.popUpAddTime, 10);
}

// The text breaks off after a complete popUpAddTime of 30, yet 10 is expected: a file that does
// not parse contributes none of its fields, not even those before the break.
TEST_F(GameSettingsTest, AMalformedFileLogsAnErrorAndKeepsEveryDefault) {
    Write(R"({"popUpAddTime": 30, "sellButtonCoolDown": )");
    LogCapture log;
    ExpectNewAssetValues(GameSettings::Current());
    EXPECT_TRUE(log.Contains(LogLevel::Error, (folder / "GameSettings.json").string()));
}

// This file parses, so the failure stays with one field: "ten" leaves popUpAddTime at 10 while the
// 8 beside it is taken.
TEST_F(GameSettingsTest, AWrongTypedFieldKeepsItsDefaultAndTheRestIsRead) {
    Write(R"({"popUpAddTime": "ten", "sellButtonCoolDown": 8})");
    LogCapture log;
    const GameSettings& s = GameSettings::Current();
    EXPECT_EQ(s.popUpAddTime, 10);
    EXPECT_FLOAT_EQ(s.sellButtonCoolDown, 8);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "field 'popUpAddTime' expected int, found string"));
}

// A value is base + step * index, so the first row gives 700 + 3 * 300 = 1600, and a step of 0
// holds the cap at 250. A base of 0 or less or a negative step is replaced alone: with base -1 and
// step 100 the cap is 400 + 3 * 100 = 700.
TEST_F(GameSettingsTest, DoorAndBalloonLinesThatCannotWorkFallBackToTheirDefaults) {
    struct Case {
        const char* json;
        const char* logged;  // the field named in the error line; none: read as written
        int door0, door3, cap0, cap3;
    } cases[] = {
        {R"({"doorHealthStep": 300, "doorHealthBase": 700, "baloonCapStep": 0, "baloonCapBase": 250})",
         nullptr, 700, 1600, 250, 250},
        {R"({"doorHealthBase": 0})", "doorHealthBase", 200, 800, 400, 1600},
        {R"({"doorHealthStep": -50})", "doorHealthStep", 200, 800, 400, 1600},
        {R"({"baloonCapBase": -1, "baloonCapStep": 100})", "baloonCapBase", 200, 800, 400, 700},
        {R"({"baloonCapStep": -400})", "baloonCapStep", 200, 800, 400, 1600},
    };
    for (const Case& c : cases) {
        Write(c.json);
        // Without the reset, Current() would go on returning the settings read for the case
        // before.
        GameSettings::ResetCurrent();
        LogCapture log;
        const GameSettings& s = GameSettings::Current();
        EXPECT_EQ(s.DoorHealth(0), c.door0) << c.json;
        EXPECT_EQ(s.DoorHealth(3), c.door3) << c.json;
        EXPECT_EQ(s.BaloonCap(0), c.cap0) << c.json;
        EXPECT_EQ(s.BaloonCap(3), c.cap3) << c.json;
        if (c.logged)
            EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("GameSettings: ") + c.logged)) << c.json;
        else
            EXPECT_TRUE(log.Lines().empty()) << c.json;
    }
    // Saturated at the int limit rather than wrapped.
    EXPECT_EQ(GameSettings::Current().DoorHealth(2147483647), 2147483647);
}

#ifdef BD_SOURCE_DIR
TEST(GameSettingsShipped, TheProjectAssetReadsCleanlyWithTheBalloonGameValues) {
    VorletGame::Events::SettingsAssets::SetFolder(fs::path(BD_SOURCE_DIR) / "assets");
    LogCapture log;
    const GameSettings& s = GameSettings::Current();
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
    EXPECT_EQ(s.animationSpeedBorder, 4);
    EXPECT_FLOAT_EQ(s.hoseAirSpeed, 0.1f);
    EXPECT_FLOAT_EQ(s.sellButtonCoolDown, 5);
    EXPECT_EQ(s.popUpAddTime, 10);
    EXPECT_LT(s.playerTransformClamp.x, s.playerTransformClamp.y);  // the runner can move sideways
    EXPECT_GT(s.followerSpeed, 0);
    // Tuned so that the first door takes a few balloons.
    EXPECT_GE(s.DoorHealth(0), 3 * s.BaloonCap(0));
    // With a cap of 400 the first door would need 1200 to 1999 health. The built-in defaults, 200
    // against 400, would not pass, so the asset has to bring its own values.
    EXPECT_LT(s.DoorHealth(0), 5 * s.BaloonCap(0));
    VorletGame::Events::SettingsAssets::UseDefaultFolder();
}
#endif

}  // namespace
