// The first-run tutorial in the real game, played by the committed script: its lines come in
// order, taps that do not belong to the step on show change nothing, and the run ends with the
// tutorial over, an upgrade bought and a power-up used; no offer and no interstitial come before
// the tutorial is over.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "EconomySceneSupport.h"
#include "game/balloons/WorkerPlatformController.h"
#include "game/economy/AddButtonController.h"
#include "game/economy/PopUpAddController.h"
#include "scenes/EconomyContent.h"
#include "scenes/GameScenes.h"

namespace economy_test {
namespace {

using Game::Scripts::ButtonsManager;
using Game::Scripts::PopUpAddController;
using Game::Scripts::TutorialManager;
using Game::Scripts::WorkerPlatformController;

ScriptedInput LoadScript(const std::string& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto script = ScriptedInput::Parse(text.str(), file, &error);
    EXPECT_TRUE(script) << error;
    return script ? std::move(*script) : ScriptedInput();
}

int LineIndex(const std::string& line) {
    const auto& lines = scenes::TutorialLines();
    for (size_t i = 0; i < lines.size(); ++i)
        if (!line.empty() && lines[i] == line) return static_cast<int>(i);
    return -1;
}

TEST(TutorialScene, TheScriptPlaysEveryStepInOrderAndIgnoresTapsOutOfStep) {
    World w;
    ConfigureAds(w, 1, 1);
    scenes::RegisterGameScenes(w);
    w.System<InputSystem>().Play(LoadScript(std::string(BD_SOURCE_DIR) + "/tests/scripts/tutorial.txt"));
    w.LoadScene("Splash");

    struct Probe {
        double at;
        int workersBought;
        bool panelOpen, sellReady, platformOpened;
    };
    // Just after each press out of step: the panel stays shut, the sell button ready, the add-worker
    // press during the tap step buys nothing, the platform tap before the sale is not the step's.
    const std::vector<Probe> probes = {{2.5, 0, false, true, false},  {3.2, 1, false, true, false},
                                       {4.9, 1, false, true, false},  {8.2, 2, false, true, false},
                                       {9.1, 2, false, false, false}, {9.6, 2, false, false, true}};
    size_t probe = 0;
    std::vector<int> lines;
    bool ended = false;
    int tutorialFirst = -1;
    for (int f = 0; f < 60 * 53; ++f) {
        w.Step(1);
        const double t = w.time().unscaledTime;
        TutorialManager* tutorial = TutorialManager::Existing();
        if (!tutorial) continue;
        if (tutorialFirst < 0 && tutorial->started()) tutorialFirst = PlayerPrefs::GetInt("Tutorial");
        const int line = LineIndex(tutorial->shownLine());
        if (line >= 0 && (lines.empty() || lines.back() != line)) lines.push_back(line);
        if (tutorial->isTutorial) {
            const PopUpAddController* popUp = PopUpAddController::Existing();
            EXPECT_FALSE(popUp && popUp->shownOffer() >= 0) << "an offer during the tutorial at " << t;
            EXPECT_FALSE(w.System<AdMediation>().IsShowing()) << "an ad during the tutorial at " << t;
        }
        if (tutorial->isTutorial == false && !ended) {
            ended = true;
            EXPECT_EQ(tutorial->shownLine(), "") << "the text frame hides at the end";
        }
        if (probe < probes.size() && t >= probes[probe].at) {
            const Probe& p = probes[probe++];
            ButtonsManager* shop = ButtonsManager::Existing();
            EXPECT_EQ(PlayerPrefs::GetInt("CWORKER"), p.workersBought) << p.at;
            EXPECT_EQ(shop->isPanelsOpen, p.panelOpen) << p.at;
            EXPECT_EQ(shop->sellButton->interactable(), p.sellReady) << p.at;
            EXPECT_EQ(tutorial->isBuyPlace, p.platformOpened) << p.at;
            if (tutorial->isUpgradeHand) {
                // The open step points at a platform the sale's money opens, not at an advertisement.
                SceneObject* pointed = tutorial->openPlatformTr.Get();
                auto* overlay = pointed ? pointed->GetComponent<WorkerPlatformController>() : nullptr;
                ASSERT_NE(overlay, nullptr) << p.at;
                EXPECT_FALSE(overlay->isAdd) << p.at;
                EXPECT_LE(overlay->price, PlayerPrefs::GetInt("Money")) << p.at;
            }
        }
    }
    EXPECT_EQ(tutorialFirst, 1) << "marked as begun on its first frame";
    EXPECT_EQ(lines, (std::vector<int>{0, 1, 2, 0, 4, 5, 6, 7}));
    EXPECT_TRUE(ended);
    EXPECT_EQ(PlayerPrefs::GetInt("Tutorial"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("CINCOME"), 1) << "an upgrade bought with money";
    EXPECT_EQ(PlayerPrefs::GetInt("CWORKER"), 2);
    PopUpAddController* popUp = PopUpAddController::Existing();
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->openedAdd[0]->timesGranted, 1) << "the money power-up was used";
    EXPECT_EQ(Game::Scripts::ADManager::instance->rewardsPaid, 1);
    EXPECT_FALSE(w.System<InputSystem>().script() && w.System<InputSystem>().script()->failed());
}

TEST(TutorialScene, ARestartAfterTheFirstFrameHasNoTutorial) {
    World w;
    ConfigureAds(w);
    PlayerPrefs::SetInt("Tutorial", 1);  // the first start was closed half-way
    LoadBalloonScene(w);
    TutorialManager* tutorial = TutorialManager::Existing();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_FALSE(tutorial->isTutorial);
    EXPECT_EQ(tutorial->shownLine(), "");
    EXPECT_FALSE(tutorial->addWorkerHand->activeSelf());
    // Every tap is accepted: the upgrade panel opens at once.
    ButtonsManager::Existing()->UpgradePanel();
    EXPECT_TRUE(ButtonsManager::Existing()->isPanelsOpen);
}

TEST(TutorialScene, FirstStartShowsTheFirstLineAndTheAddWorkerHand) {
    World w;
    ConfigureAds(w);
    LoadBalloonScene(w);
    TutorialManager* tutorial = TutorialManager::Existing();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_TRUE(tutorial->isTutorial);
    EXPECT_TRUE(tutorial->isAddWork);
    EXPECT_EQ(tutorial->shownLine(), scenes::TutorialLines()[0]);
    EXPECT_TRUE(tutorial->addWorkerHand->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("Tutorial"), 1);
}

}  // namespace
}  // namespace economy_test
