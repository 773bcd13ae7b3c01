// The developer panel's game page has a RUNNER entry: pressed, the runner scene takes over with
// its first level, and the balloon game's kept managers go with the old scene.
#include <gtest/gtest.h>

#include "levels/LevelManager.h"
#include "platform/storage/StorageSystem.h"
#include "platform/storage/TempDir.h"
#include "scenes/GameScenes.h"
#include "scenes/RunnerScene.h"
#include "ui/EditorLogin.h"
#include "ui/MenuTestWorld.h"

using namespace platform;

namespace {

TEST(RunnerEntry, TheGamePagesRunnerButtonLoadsTheRunnerScene) {
    storage_test::TempDir dir;
    menus_test::MenuWorld m([&](World& w) { w.System<StorageSystem>().Open(dir.Path()); });
    scenes::RegisterGameScenes(m.w);
    m.w.Step(60);
    m.game->EditorButtonTapped();
    for (char d : std::string("4321")) m.Press(std::string("Key") + d);
    m.Press("KeyOk");
    m.w.Step(Game::Scripts::UI::EditorLogin::kCheckFrames);  // the code is checked off the main thread
    ASSERT_TRUE(m.Shown("GameView"));
    m.Press("RunnerSceneButton");
    m.w.Step(3);
    EXPECT_EQ(m.w.activeScene().name(), scenes::kRunnerSceneName);
    EXPECT_FLOAT_EQ(m.w.time().timeScale, 1.f);
    auto* levels = Game::Scripts::Levels::LevelManager::Existing();
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->CurrentTemplateName(), "RunnerLevel1");
}

}  // namespace
