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
}

class GameSettingsTest : public testing::Test {
protected:
    fs::path folder = fs::temp_directory_path() / ("bd-game-settings-" + std::to_string(::getpid()));
    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder);
        GameSettings::SetAssetsFolder(folder);
    }
    void TearDown() override {
        VorletGame::Events::SettingsAssets::UseDefaultFolder();
        fs::remove_all(folder);
    }
    void Write(const std::string& text) { std::ofstream(folder / "GameSettings.json") << text; }
};

TEST_F(GameSettingsTest, ANewAssetHasTheGivenDefaults) {
    ExpectNewAssetValues(GameSettings());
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

TEST_F(GameSettingsTest, AMalformedFileLogsAnErrorAndKeepsEveryDefault) {
    Write(R"({"popUpAddTime": 30, "sellButtonCoolDown": )");
    LogCapture log;
    ExpectNewAssetValues(GameSettings::Current());
    EXPECT_TRUE(log.Contains(LogLevel::Error, (folder / "GameSettings.json").string()));
}

TEST_F(GameSettingsTest, AWrongTypedFieldKeepsItsDefaultAndTheRestIsRead) {
    Write(R"({"popUpAddTime": "ten", "sellButtonCoolDown": 8})");
    LogCapture log;
    const GameSettings& s = GameSettings::Current();
    EXPECT_EQ(s.popUpAddTime, 10);
    EXPECT_FLOAT_EQ(s.sellButtonCoolDown, 8);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "field 'popUpAddTime' expected int, found string"));
}

#ifdef BD_SOURCE_DIR
TEST(GameSettingsShipped, TheProjectAssetReadsCleanlyWithTheBalloonGameValues) {
    VorletGame::Events::SettingsAssets::SetFolder(fs::path(BD_SOURCE_DIR) / "assets");
    LogCapture log;
    const GameSettings& s = GameSettings::Current();
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
    EXPECT_EQ(s.animationSpeedBorder, 4);
    EXPECT_FLOAT_EQ(s.hoseAirSpeed, 0.1f);
    EXPECT_FLOAT_EQ(s.sellButtonCoolDown, 5);
    EXPECT_EQ(s.popUpAddTime, 10);
    EXPECT_LT(s.playerTransformClamp.x, s.playerTransformClamp.y);  // the runner can move sideways
    EXPECT_GT(s.followerSpeed, 0);
    VorletGame::Events::SettingsAssets::UseDefaultFolder();
}
#endif

}  // namespace
