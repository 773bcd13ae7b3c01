// The runner scene played headless: the autoplay bot (pointer input only) finishes level 1,
// presses NEXT and level 2 starts; counts are stored when a level is won and come back after a
// restart; a capture of the scene shows its sky, road, kerbs, coins and hazards.
#include <gtest/gtest.h>

#include <string>

#include "app/RunnerAutoPlayer.h"
#include "levels/LevelManager.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Image.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTestSupport.h"
#include "platform/storage/StorageSystem.h"
#include "platform/storage/TempDir.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"
#include "runner/CollectibleManager.h"
#include "scenes/GameScenes.h"
#include "scenes/RunnerScene.h"

using namespace platform;
using Game::Scripts::Levels::Level;
using Game::Scripts::Levels::LevelManager;
using State = Level::State;

namespace {

// The game's world as the executable sets it up, on a temporary data folder.
struct RunnerGame {
    World world;
    explicit RunnerGame(const std::filesystem::path& data, bool bot) {
        Random::Seed(11);
        world.System<StorageSystem>().Open(data);
        world.System<InputSystem>();
        auto& ui = world.System<UiSystem>();
        world.System<RenderSystem>().AddOverlayPainter(
            [&ui](UiDrawList& out, Vector2 px) { ui.Paint(out, px); });
        if (bot) world.System<app::RunnerAutoPlayer>();
        scenes::RegisterGameScenes(world);
        world.LoadScene(scenes::kRunnerSceneName);
        world.Step(2);
    }
    Level* level() const {
        return LevelManager::Existing() ? LevelManager::Existing()->CurrentLevel() : nullptr;
    }
    std::string levelName() const { return LevelManager::Existing()->CurrentTemplateName(); }
    int coins() const {
        return Game::Scripts::Play::CollectibleManager::Existing()->AmountOf(
            Game::Scripts::Play::CollectibleItem::Type::CollectibleType1);
    }
};

TEST(RunnerScene, TheBotFinishesLevelOnePressesNextAndLevelTwoStarts) {
    storage_test::TempDir dir;
    RunnerGame g(dir.Path(), true);
    ASSERT_NE(g.level(), nullptr);
    EXPECT_EQ(g.levelName(), "RunnerLevel1");
    bool started = false, succeeded = false;
    for (int i = 0; i < 60 * 60 && g.levelName() == "RunnerLevel1"; ++i) {
        g.world.Step(1);
        if (!g.level()) continue;
        started = started || g.level()->state == State::Started;
        // A hit ends the run and the bot tries again: only a win takes it on.
        if (g.level()->state == State::Succeed) succeeded = true;
    }
    EXPECT_TRUE(started);
    EXPECT_TRUE(succeeded);
    ASSERT_EQ(g.levelName(), "RunnerLevel2");
    EXPECT_EQ(LevelManager::Existing()->DisplayingLevelIdx(), 2);
    EXPECT_GE(g.world.System<app::RunnerAutoPlayer>().stats().presses, 1);
    const int won = g.world.System<StorageSystem>().prefs().GetInt("CollectibleType1", -1);
    EXPECT_GT(won, 0);  // level 1's coins, stored at its win
    EXPECT_EQ(g.world.System<scenes::RunnerRecord>().levelsFinished, 1);
    for (int i = 0; i < 120 && g.level()->state != State::Started; ++i) g.world.Step(1);
    EXPECT_EQ(g.level()->state, State::Started);
    EXPECT_EQ(g.coins(), won);  // the bar starts from the stored count
}

TEST(RunnerScene, StoredCoinsComeBackAfterARestart) {
    storage_test::TempDir dir;
    {
        RunnerGame g(dir.Path(), false);
        g.world.System<StorageSystem>().prefs().SetInt("CollectibleType1", 9);
        g.world.System<StorageSystem>().SaveAll();
    }
    RunnerGame g(dir.Path(), false);
    g.world.Step(2);
    EXPECT_EQ(g.coins(), 9);
    SceneObject* bar = g.world.System<UiSystem>().FindWidget("CollectibleText");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetComponent<UiText>()->text, "9");
}

TEST(RunnerScene, ACaptureShowsSkyRoadKerbsCoinsAndHazards) {
    render_test::UseOffscreenVideo();
    storage_test::TempDir dir;
    RunnerGame g(dir.Path(), false);
    g.world.Step(10);
    // A tap starts the run; the camera blends behind the runner.
    InputEvent e;
    e.kind = InputEvent::Kind::PointerDown;
    e.position = {270, 500};
    g.world.System<InputSystem>().Feed(e);
    g.world.Step(1);
    e.kind = InputEvent::Kind::PointerUp;
    g.world.System<InputSystem>().Feed(e);
    g.world.StepSeconds(1.5);
    ASSERT_EQ(g.level()->state, State::Started);
    Image img;
    ASSERT_TRUE(g.world.System<RenderSystem>().CaptureImage(img)) << "no GL capture (SDL offscreen driver)";
    int sky = 0, asphalt = 0, red = 0, gold = 0;
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2) {
            Color c = img.At(x, y);
            if (c.b > 0.85f && c.r > 0.4f && c.r < 0.75f && c.g > 0.65f) ++sky;
            if (std::fabs(c.r - c.g) < 0.05f && c.b > c.r && c.b - c.r < 0.15f && c.r > 0.15f && c.r < 0.4f)
                ++asphalt;
            if (c.r > 0.5f && c.r > 2 * c.g && c.r > 2 * c.b) ++red;
            if (c.r > 0.85f && c.g > 0.6f && c.g < 0.9f && c.b < 0.35f) ++gold;
        }
    const int samples = (img.width() / 2) * (img.height() / 2);
    EXPECT_GT(sky, samples / 20) << "sky";
    EXPECT_GT(asphalt, samples / 10) << "road";
    EXPECT_GT(red, samples / 1000) << "kerbs, cap and hazards";
    EXPECT_GT(gold, samples / 2000) << "coins";
    // The sky is above the road.
    EXPECT_GT(img.At(img.width() / 2, 4).b, 0.8f);
}

}  // namespace
