// The level sequence (fixed order, then random picks that avoid the live template), the stored
// position, restarts, delayed finishes and the live level's states.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "framework/events/IGameEventListener.h"
#include "levels/LevelManager.h"
#include "levels/LevelSettings.h"
#include "levels/LevelTemplates.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/storage/StorageSystem.h"

using namespace platform;
using namespace Game::Scripts::Levels;
using State = Level::State;

namespace {

// Runs LevelManager in a World with small templates that hold only a Level, and follows the live
// template, the stored position and the events raised. SetUp fills the shared LevelSettings lists,
// registers the templates and puts counters on the channels. A test changes what it needs and then
// calls Start(), whose one frame makes the first level; that level needs a further frame to become
// Loaded. The tests at the end take LevelSettings and the text form of LevelOrders without a
// manager.
struct Counter : VorletGame::Events::IGameEventListener<VorletGame::Events::Void> {
    int raised = 0;
    void OnEventRaised(VorletGame::Events::Void) override { ++raised; }
};

struct LevelFixture : ::testing::Test {
    World world;
    LevelEvents channels = LevelEvents::MakeChannels();
    Counter loads, starts, successes, fails, beforeSuccesses, beforeFails;
    LevelManager* manager = nullptr;

    void SetUp() override {
        // A fixed seed makes the random picks the same on every run.
        Random::Seed(7);
        // Three fixed names mean that indices 0 to 2 follow the order and index 3 is the first
        // random pick.
        Configure({"A", "B", "C"}, {"R1", "R2"}, {"A", "B", "C", "R1", "R2"});
        for (const char* name : {"A", "B", "C", "R1", "R2"}) Register(name);
        channels.onLevelLoad->RegisterListener(&loads);
        channels.onLevelStart->RegisterListener(&starts);
        channels.onLevelSuccess->RegisterListener(&successes);
        channels.onLevelFail->RegisterListener(&fails);
        channels.onLevelBeforeSuccess->RegisterListener(&beforeSuccesses);
        channels.onLevelBeforeFail->RegisterListener(&beforeFails);
    }
    // The settings are shared by the whole process, so lists set here would otherwise reach the
    // next test.
    void TearDown() override { LevelSettings::ResetCurrent(); }

    static void Configure(std::vector<std::string> sorted, std::vector<std::string> random,
                          std::vector<std::string> all) {
        LevelSettings& s = LevelSettings::Current();
        s.editorSortedLevelTemplates = std::move(sorted);
        s.editorRandomLevelTemplates = std::move(random);
        s.allLevelTemplates = std::move(all);
        // OnEnable copies the editor lists into the run-time lists, so it has to follow the
        // assignments.
        s.OnEnable();
    }
    // Registering a name a second time replaces its template; tests use this to swap "A" after
    // SetUp.
    void Register(const std::string& name, bool beforeSuccess = true) {
        // The copy points at the same channels, so a level made later raises the ones the counters
        // listen to.
        LevelEvents ch = channels;
        world.System<LevelTemplates>().Register({name, [ch, beforeSuccess](SceneObject& root) {
                                                     auto* level = root.AddComponent<Level>();
                                                     level->levelEvents = ch;
                                                     level->hasLevelBeforeSuccess = beforeSuccess;
                                                 }});
    }
    // Lists, templates and stored values must be in place before this call, since the first level
    // is chosen within it.
    void Start() {
        manager = world.CreateObject("LevelManager")->AddComponent<LevelManager>();
        world.Step(1);  // the manager's first frame loads the stored index
    }
    std::string Live() const { return manager->CurrentTemplateName(); }
    int Levels() const { return static_cast<int>(world.FindObjectsOfType<Level>(true).size()); }
    // The fallback of -100 is an index no test stores, so a missing key cannot pass for a stored 0
    // or -1.
    static int Pref(const std::string& key) { return PlayerPrefs::GetInt(key, -100); }
};

// The index counts from 0 and the shown number from 1, so they start as 0 and 1 and become 1 and
// 2.
TEST_F(LevelFixture, AFreshInstallShowsLevelOneAndTheNextButtonCountsBothUp) {
    Start();
    EXPECT_EQ(Live(), "A");
    EXPECT_EQ(manager->CurrentLevelIdx(), 0);
    EXPECT_EQ(manager->DisplayingLevelIdx(), 1);
    EXPECT_FALSE(manager->IsLevelRandomly());
    EXPECT_EQ(Pref(LevelManager::CurrentLevelIndexKey), 0);
    manager->LoadNextLevel();
    EXPECT_EQ(Pref(LevelManager::CurrentLevelIndexKey), 1);
    EXPECT_EQ(Pref(LevelManager::DisplayingLevelKey), 2);
    EXPECT_EQ(Live(), "B");
    EXPECT_EQ(Levels(), 1);                                  // the old level went within the call
    EXPECT_FALSE(StorageSystem::Current().prefs().Dirty());  // flushed at once
}

// Two loads reach index 2, the last fixed one, and indices 3 to 12 are drawn. With two names in
// the pool and the live one left out, R1 and R2 have to alternate after the first draw.
TEST_F(LevelFixture, TheFixedOrderComesFirstThenRandomPicksNeverRepeatTheLiveTemplate) {
    Start();
    manager->LoadNextLevel();
    manager->LoadNextLevel();
    EXPECT_EQ(Live(), "C");
    EXPECT_FALSE(manager->IsLevelRandomly());
    std::string previous = Live();
    for (int next = 3; next < 13; ++next) {
        manager->LoadNextLevel();
        EXPECT_EQ(manager->CurrentLevelIdx(), next);
        EXPECT_EQ(manager->DisplayingLevelIdx(), next + 1);
        EXPECT_TRUE(manager->IsLevelRandomly());
        EXPECT_TRUE(Live() == "R1" || Live() == "R2") << Live();
        EXPECT_NE(Live(), previous);
        previous = Live();
    }
}

// Each draw leaves out the live template, so four of the five names are open to it. If the picks
// are even, the chance of missing a given name in 40 draws is about 0.75^40, or one in 100,000.
// "A" is live at the start but counts as seen only once it is drawn again.
TEST_F(LevelFixture, AnEmptyRandomPoolDrawsFromAllTemplates) {
    Configure({"A"}, {}, {"A", "B", "C", "R1", "R2"});
    Start();
    std::set<std::string> seen;
    std::string previous = Live();
    for (int i = 0; i < 40; ++i) {
        manager->LoadNextLevel();
        seen.insert(Live());
        EXPECT_NE(Live(), previous);
        previous = Live();
    }
    EXPECT_EQ(seen, (std::set<std::string>{"A", "B", "C", "R1", "R2"}));
}

// A negative index draws from the list of all templates without setting the random flag. Leaving
// out the live "A" keeps four candidates, and -1 is stored without being clamped.
TEST_F(LevelFixture, ANegativeIndexLoadsAnyTemplateAndIsStoredAsIs) {
    Start();
    manager->LoadLevel(-1);
    EXPECT_FALSE(manager->IsLevelRandomly());
    EXPECT_EQ(manager->CurrentLevelIdx(), -1);
    EXPECT_EQ(Pref(LevelManager::CurrentLevelIndexKey), -1);
    const auto& all = LevelSettings::Current().allLevelTemplates;
    EXPECT_NE(std::find(all.begin(), all.end(), Live()), all.end());
    EXPECT_NE(Live(), "A");  // not the template it replaced
    EXPECT_EQ(Levels(), 1);
}

TEST_F(LevelFixture, RestartRemakesAFixedLevelAndDrawsAgainPastTheFixedOrder) {
    Start();
    // The Ref turns false once its level is destroyed, which tells a new copy from the old level
    // even though the name is the same.
    Ref<Level> first(manager->CurrentLevel());
    manager->RestartCurrentLevel();
    EXPECT_EQ(Live(), "A");
    EXPECT_FALSE(first);  // a new copy of the same template
    EXPECT_NE(manager->CurrentLevel(), nullptr);
    EXPECT_EQ(Levels(), 1);

    // Index 3 is past the fixed order, so a restart keeps the index but draws again; with two
    // names in the pool it must land on the other one.
    manager->LoadLevel(3);
    std::string drawn = Live();
    manager->RestartCurrentLevel();
    EXPECT_EQ(manager->CurrentLevelIdx(), 3);
    EXPECT_TRUE(manager->IsLevelRandomly());
    EXPECT_NE(Live(), drawn);
}

// Avoiding the live template gives way when the pool has nothing else. Index 1 is past the single
// fixed level, and the restart has to return R1 again rather than no level.
TEST_F(LevelFixture, APoolOfOneStillYieldsItsTemplate) {
    Configure({"A"}, {"R1"}, {"A", "R1"});
    Start();
    manager->LoadLevel(1);
    EXPECT_EQ(Live(), "R1");
    manager->RestartCurrentLevel();
    EXPECT_EQ(Live(), "R1");
}

// LoadLevel moves only the index, while LoadNextLevel adds one to both. The pair of index and
// shown number goes 0 and 1, 1 and 2, 5 and 2, then 6 and 3.
TEST_F(LevelFixture, ChoosingALevelJumpsTheIndexButNotTheShownNumber) {
    Start();
    manager->LoadNextLevel();
    manager->LoadLevel(5);
    EXPECT_EQ(Pref(LevelManager::CurrentLevelIndexKey), 5);
    EXPECT_EQ(Pref(LevelManager::DisplayingLevelKey), 2);
    EXPECT_EQ(manager->DisplayingLevelIdx(), 2);
    manager->LoadNextLevel();
    EXPECT_EQ(Pref(LevelManager::CurrentLevelIndexKey), 6);
    EXPECT_EQ(Pref(LevelManager::DisplayingLevelKey), 3);
}

// The two stored values are read independently: index 2 picks "C", and 9 is shown as stored
// although counting from the index would give 3.
TEST_F(LevelFixture, AStoredPositionIsWhereTheNextRunStarts) {
    PlayerPrefs::SetInt(LevelManager::CurrentLevelIndexKey, 2);
    PlayerPrefs::SetInt(LevelManager::DisplayingLevelKey, 9);
    Start();
    EXPECT_EQ(Live(), "C");
    EXPECT_EQ(manager->DisplayingLevelIdx(), 9);
}

// The manager's first frame makes the level and the next frame loads it. A touch before that is
// dropped, not remembered, since the level is still Loaded after the step; a touch after Started
// raises nothing more.
TEST_F(LevelFixture, TheLevelLoadsOneFrameAfterItIsMadeAndStartsAtTheFirstTouchOnly) {
    Start();
    Level* level = manager->CurrentLevel();
    EXPECT_EQ(level->state, State::NotLoaded);
    EXPECT_EQ(loads.raised, 0);
    level->OnFirstTouch();  // not loaded yet: nothing
    EXPECT_EQ(level->state, State::NotLoaded);
    world.Step(1);
    EXPECT_EQ(level->state, State::Loaded);
    EXPECT_EQ(loads.raised, 1);
    level->OnFirstTouch();
    level->OnFirstTouch();
    EXPECT_EQ(level->state, State::Started);
    EXPECT_EQ(starts.raised, 1);
}

// The level goes from Loaded straight to BeforeSuccess, so the request does not need a started
// level. Asking again in the same state raises nothing.
TEST_F(LevelFixture, StateRequestsRaiseEachChangeOnce) {
    Start();
    world.Step(1);
    manager->StartCurrentLevelBeforeSuccess();
    manager->StartCurrentLevelBeforeSuccess();
    EXPECT_EQ(manager->CurrentLevel()->state, State::BeforeSuccess);
    EXPECT_EQ(beforeSuccesses.raised, 1);
    manager->CurrentLevel()->OnLevelBeforeSuccess();
    manager->SuccessCurrentLevel();
    EXPECT_EQ(manager->CurrentLevel()->state, State::Succeed);
    EXPECT_EQ(successes.raised, 1);
    manager->FailCurrentLevel();  // no further check: a won level can still fail
    EXPECT_EQ(manager->CurrentLevel()->state, State::Failed);
    EXPECT_EQ(fails.raised, 1);
    EXPECT_TRUE(manager->CurrentLevel()->IsFinished());
}

TEST_F(LevelFixture, WithoutAClosingPhaseTheRequestIsIgnored) {
    // This takes the place of the "A" from SetUp, so it must come before Start() makes the level.
    Register("A", false);
    Start();
    world.Step(1);
    manager->StartCurrentLevelBeforeSuccess();
    EXPECT_EQ(manager->CurrentLevel()->state, State::Loaded);
    EXPECT_EQ(beforeSuccesses.raised, 0);
}

TEST_F(LevelFixture, FinishLevelAfterSetsTheStateOnGameTimeAndARestartCancelsIt) {
    Start();
    world.Step(1);
    // The wait counts game time: five seconds at scale 0 leave it untouched, and the 2.05 s that
    // follow carry it past 2.
    manager->StartRoutine(manager->FinishLevelAfter(2, State::BeforeFail));
    world.SetTimeScale(0);
    world.StepSeconds(5);
    EXPECT_EQ(manager->CurrentLevel()->state, State::Loaded);
    world.SetTimeScale(1);
    world.StepSeconds(2.05);
    EXPECT_EQ(manager->CurrentLevel()->state, State::BeforeFail);
    EXPECT_EQ(fails.raised + successes.raised + beforeFails.raised, 0);  // only Failed and Succeed raise

    // The restart comes one second into a two-second wait. The three seconds after it would be
    // enough for a surviving wait to fail the new level.
    manager->StartRoutine(manager->FinishLevelAfter(2, State::Failed));
    world.StepSeconds(1);
    manager->RestartCurrentLevel();
    world.StepSeconds(3);
    EXPECT_EQ(manager->CurrentLevel()->state, State::Loaded);
    EXPECT_EQ(fails.raised, 0);

    // A new wait on the restarted level still works, so the restart cancels only what was pending.
    manager->StartRoutine(manager->FinishLevelAfter(0.5f, State::Failed));
    world.StepSeconds(0.6);
    EXPECT_EQ(manager->CurrentLevel()->state, State::Failed);
    EXPECT_EQ(fails.raised, 1);
}

TEST_F(LevelFixture, WithNoTemplatesAtAllNothingIsMadeAndTheLogSaysWhy) {
    Configure({}, {}, {});
    // The capture opens before Start() because the failed pick is logged during the manager's
    // first frame. No index is stored when no level could be chosen.
    LogCapture log;
    Start();
    EXPECT_EQ(manager->CurrentLevel(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Cannot get a random element from an empty list"));
    EXPECT_FALSE(PlayerPrefs::HasKey(LevelManager::CurrentLevelIndexKey));
}

// Unlike with empty lists, a name is chosen here, and the failure comes when its template is
// looked up.
TEST_F(LevelFixture, AnUnregisteredTemplateIsReportedAndMakesNoLevel) {
    Configure({"Missing"}, {}, {"Missing"});
    LogCapture log;
    Start();
    EXPECT_EQ(manager->CurrentLevel(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Missing\" is not registered"));
}

TEST_F(LevelFixture, AnEmptyChannelIsReportedAndTheStateStillChanges) {
    // This "A" gets a Level whose levelEvents are never filled in, so the load event has no
    // channel to go to.
    world.System<LevelTemplates>().Register({"A", [](SceneObject& root) { root.AddComponent<Level>(); }});
    LogCapture log;
    Start();
    world.Step(1);
    EXPECT_EQ(manager->CurrentLevel()->state, State::Loaded);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "levelEvents.onLevelLoad is not set"));
}

// The lookup maps a name to its first position: "A" stands at 0 and 2 and keeps 0, so three
// entries give two keys. The later push_back shows that the run-time list is separate from the
// editor's.
TEST(LevelSettings, RunTimeListsAreCopiesAndARepeatedNameIsReportedOnce) {
    LevelSettings s;
    s.allLevelTemplates = {"A", "B", "A"};
    s.editorSortedLevelTemplates = {"A", "B"};
    s.editorRandomLevelTemplates = {"B"};
    LogCapture log;
    s.OnEnable();
    EXPECT_EQ(log.Count("\"A\" is listed more than once"), 1);
    EXPECT_EQ(s._lookupTemplates.size(), 2u);
    EXPECT_EQ(s._lookupTemplates.at("A"), 0u);
    s.sortedLevelTemplates.push_back("C");
    EXPECT_EQ(s.editorSortedLevelTemplates.size(), 2u);
    EXPECT_EQ(s.randomLevelTemplates, (std::vector<std::string>{"B"}));
}

// Only "Levels", the last part of the path, selects the templates. "One" and "Two", registered
// without a folder, belong to it, while "Other" was put under "Runner" and is left out of both the
// list and the count.
TEST(LevelSettings, LoadAllTakesTheLastFolderSegmentAndCountsTheTemplates) {
    World world;
    auto& templates = world.System<LevelTemplates>();
    templates.Register({"One", [](SceneObject&) {}});
    templates.Register({"Other", [](SceneObject&) {}}, "Runner");
    templates.Register({"Two", [](SceneObject&) {}});
    LevelSettings s;
    s.levelTemplatesFolder = "Assets/Game/Prefabs/Levels";
    s.LoadAllLevelTemplates();
    EXPECT_EQ(s.allLevelTemplates, (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(s._allLevelTemplates, s.allLevelTemplates);
    EXPECT_EQ(s.totalLevelCount, 2);
}

TEST(LevelSettings, TheShippedAssetHasTheBalloonLevel) {
    // The folder has to be set before Current() reads the asset, and it is put back at the end
    // because the setting is shared.
    VorletGame::Events::SettingsAssets::SetFolder(std::string(BD_SOURCE_DIR) + "/assets");
    LogCapture log;
    const LevelSettings& s = LevelSettings::Current();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(s.sortedLevelTemplates, (std::vector<std::string>{"BalloonLevel"}));
    EXPECT_EQ(s.totalLevelCount, 1);
    EXPECT_EQ(s.remoteLevelOrdersKey, "level_orders");
    VorletGame::Events::SettingsAssets::UseDefaultFolder();
}

struct OrdersCase {
    std::vector<std::string> defaults, randoms;
    std::vector<std::string> lines;
};

// Every name but the last in a list carries a comma, so "a" and "b" give the lines "a," and "b".
// An empty list still leaves one blank line between its brackets.
TEST(LevelOrders, TextFormListsBothOrders) {
    const OrdersCase cases[] = {
        {{"a", "b"}, {"c"}, {"defaults: [", "a,", "b", "]", "---------", "randoms: [", "c", "]"}},
        {{}, {}, {"defaults: [", "", "]", "---------", "randoms: [", "", "]"}},
    };
    for (const OrdersCase& c : cases) {
        LevelOrders orders{c.defaults, c.randoms};
        std::vector<std::string> lines;
        std::string text = orders.ToString(), line;
        // Splitting by hand keeps blank lines and the piece after the last newline. For "a\nb" the
        // first pass takes "a" and sets start to 2; the second finds no newline, takes the rest
        // and stops. A newline at the very end would show up as an extra blank line and fail the
        // comparison.
        for (size_t start = 0;;) {
            size_t end = text.find('\n', start);
            lines.push_back(text.substr(start, end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        EXPECT_EQ(lines, c.lines);
    }
}

}  // namespace
