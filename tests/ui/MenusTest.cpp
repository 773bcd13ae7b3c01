// The panels around the game in the real menu content: what a level load shows, the settings
// panel's pause and switches, the level bar and the result panels; and the same menus played by
// the pointer, as a player's finger reaches them.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/storage/StorageSystem.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "scenes/SplashScene.h"
#include "ui/LevelProgressBar.h"
#include "ui/MenuTestWorld.h"

using namespace platform;
using menus_test::MenuWorld;
using State = Game::Scripts::Levels::Level::State;

namespace {

// Find's result is dereferenced unchecked, so the menu content must keep a Slider named "Track";
// renaming it breaks these tests at the pointer rather than at an expectation.
float Bar(const MenuWorld& m) { return m.Find<Slider>("Track")->value(); }
std::string TextOf(const MenuWorld& m, const std::string& name) { return m.Find<UiText>(name)->text; }

TEST(Menus, ALevelLoadLeavesExactlyTheGameAndTutorialPanelsWithTheBarAtItsFloor) {
    MenuWorld m;
    ASSERT_NE(m.levels->CurrentLevel(), nullptr);
    EXPECT_EQ(m.levels->CurrentLevel()->state, State::Loaded);
    // Each flag stands for one panel, in a fixed order. Slots 0 and 4 are the game and tutorial
    // panels; the result panel test below shows slot 2 lit by a failure and slot 3 by a success.
    // Reordering what Visible() returns means rewriting every such list.
    EXPECT_EQ(m.Visible(), (std::vector<bool>{true, false, false, false, true, false}));
    EXPECT_FLOAT_EQ(Bar(m), 0.06f);
    EXPECT_EQ(TextOf(m, "LevelText"), "LEVEL 1");
    EXPECT_EQ(TextOf(m, "CurrentLevelText"), "1");
    EXPECT_EQ(TextOf(m, "NextLevelText"), "2");

    // From any screen, even the developer panel on top of a success.
    m.menu->OnLevelSuccess();
    m.game->EditorButtonTapped();
    // Called directly, with no level actually reloading, so the menu's own handler has to take
    // down whatever panels are up.
    m.menu->OnLevelLoad();
    EXPECT_EQ(m.Visible(), (std::vector<bool>{true, false, false, false, true, false}));
}

TEST(Menus, TheLevelBarShowsNumbersAndStaysWithinItsBounds) {
    MenuWorld m;
    auto* bar = m.Find<Game::Scripts::UI::LevelProgressBar>("LevelProgressBar");
    // Progress is clamped to 0.06 to 0.94 for display: 0.05 and -3 rise to 0.06, 1 drops to 0.94,
    // while 0.5 and the bound 0.94 itself pass unchanged.
    struct Case {
        float progress, shown;
    } cases[] = {{0.05f, 0.06f}, {-3.f, 0.06f}, {0.5f, 0.5f}, {1.f, 0.94f}, {0.94f, 0.94f}};
    for (const Case& c : cases) {
        m.menu->UpdateLevelProgressBar(c.progress);
        EXPECT_FLOAT_EQ(Bar(m), c.shown) << c.progress;
    }
    // The argument is the number as displayed, not a zero-based index: 7 gives "7" and "8".
    // CurrentLevelIdx(), by contrast, is 0 while the label reads "LEVEL 1".
    bar->UpdateLevelIndex(7);
    EXPECT_EQ(TextOf(m, "CurrentLevelText"), "7");
    EXPECT_EQ(TextOf(m, "NextLevelText"), "8");
}

TEST(Menus, TheSettingsPanelPausesUntilItsClosingAnimationEnds) {
    // The tutorial panel comes back only while the level has not started.
    struct Case {
        State state;
        bool tutorialAfter;
    } cases[] = {{State::Loaded, true}, {State::Started, false}, {State::Failed, false}};
    for (const Case& c : cases) {
        MenuWorld m;
        // The state is written straight into the level, so no start or failure handling runs and
        // the menu is left showing its freshly loaded panels. What differs between the cases is
        // the state alone.
        m.levels->CurrentLevel()->state = c.state;
        m.Press("SettingsButton");
        EXPECT_TRUE(m.menu->SettingsPanel()->IsVisible());
        EXPECT_FALSE(m.Shown("SettingsButton"));
        EXPECT_FALSE(m.menu->TutorialPanel()->IsVisible());
        EXPECT_FLOAT_EQ(m.w.time().timeScale, 0.f);

        // The opening animation runs on real time, so it plays over the paused game.
        m.w.Step(30);
        EXPECT_EQ(m.menu->SettingsPanel()->GetComponent<Animator>()->GetCurrentStateName(), "Open");
        m.Press("SettingsCloseButton");
        // The close takes somewhere between these 2 frames and the 22 reached after the next step.
        // A longer or much shorter closing animation needs both counts adjusted.
        m.w.Step(2);  // closing: still up, still paused
        EXPECT_TRUE(m.menu->SettingsPanel()->IsVisible());
        EXPECT_FLOAT_EQ(m.w.time().timeScale, 0.f);
        m.w.Step(20);
        EXPECT_FALSE(m.menu->SettingsPanel()->IsVisible());
        EXPECT_FLOAT_EQ(m.w.time().timeScale, 1.f);
        EXPECT_TRUE(m.Shown("SettingsButton"));
        EXPECT_EQ(m.menu->TutorialPanel()->IsVisible(), c.tutorialAfter) << static_cast<int>(c.state);

        // It opens again the same way.
        m.Press("SettingsButton");
        m.w.Step(30);
        EXPECT_EQ(m.menu->SettingsPanel()->GetComponent<Animator>()->GetCurrentStateName(), "Open");
    }
}

TEST(Menus, EachSwitchShowsItsOffMarkAndIsSavedAtOnce) {
    struct Case {
        const char* button;
        const char* mark;
        const char* key;
    } cases[] = {{"HapticButton", "HapticOffMark", "HapticsEnabled"},
                 {"SoundButton", "SoundOffMark", "SoundsEnabled"}};
    for (const Case& c : cases) {
        // Only this case's switch is seeded as off, so the first press saves 1 and the second 0.
        // The other switch keeps its default, which is why the haptic case still hears its click.
        MenuWorld m([&](World& w) { w.System<StorageSystem>().prefs().SetInt(c.key, 0); });
        m.Press("SettingsButton");
        EXPECT_TRUE(m.Shown(c.mark)) << c.key;
        const bool sound = std::string(c.key) == "SoundsEnabled";
        AudioSystem& audio = m.w.System<AudioSystem>();
        // Taken after the settings button was pressed, so a voice already playing from that press
        // is not counted as the switch's click.
        const int voices = audio.playingVoiceCount();
        m.Press(c.button);
        EXPECT_FALSE(m.Shown(c.mark)) << c.key;
        // The fallback of -1 tells a key that was never saved apart from one saved as 0.
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), 1) << c.key;
        EXPECT_EQ(audio.playingVoiceCount(), voices + 1) << c.key;  // the click, sound being on
        // Lets earlier clicks finish, because the last check compares an absolute count: 1 voice
        // after the haptic switch, 0 after the sound switch.
        m.w.Step(60);
        m.Press(c.button);
        EXPECT_TRUE(m.Shown(c.mark)) << c.key;
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), 0) << c.key;
        // Sound is switched off before the click is asked for, so turning it off is silent.
        EXPECT_EQ(audio.playingVoiceCount(), sound ? 0 : 1) << c.key;
    }
}

TEST(Menus, ResultPanelsDriveTheLevelSequence) {
    MenuWorld m;
    m.levels->FailCurrentLevel();
    EXPECT_EQ(m.Visible(), (std::vector<bool>{false, false, true, false, false, false}));
    m.Press("TryAgainButton");
    // The press only asks for the level; the frames give the load time to happen before the index
    // and panels are read.
    m.w.Step(2);
    EXPECT_EQ(m.levels->CurrentLevelIdx(), 0);
    EXPECT_EQ(m.Visible(), (std::vector<bool>{true, false, false, false, true, false}));

    // Succeeds straight from a loaded level, without starting it first. Retrying kept index 0, so
    // the next level is index 1, labelled "LEVEL 2" with "3" to follow.
    m.levels->SuccessCurrentLevel();
    EXPECT_EQ(m.Visible(), (std::vector<bool>{false, false, false, true, false, false}));
    m.Press("NextButton");
    m.w.Step(2);
    EXPECT_EQ(m.levels->CurrentLevelIdx(), 1);
    EXPECT_EQ(TextOf(m, "LevelText"), "LEVEL 2");
    EXPECT_EQ(TextOf(m, "NextLevelText"), "3");
}

TEST(Menus, TheFirstTouchStartsTheLevelAndHidesTheTutorial) {
    MenuWorld m;
    m.w.System<InputSystem>().Play(*ScriptedInput::Parse("0 tap 540 1200\n", "touch.txt", nullptr));
    m.w.Step(3);
    EXPECT_EQ(m.levels->CurrentLevel()->state, State::Started);
    EXPECT_FALSE(m.menu->TutorialPanel()->IsVisible());
    EXPECT_TRUE(m.menu->GamePanel()->IsVisible());
}

// ---- through the pointer --------------------------------------------------------------------

TEST(MenusByPointer, ATapOnTheGearIsNotTheLevelsFirstTouch) {
    // However long the settings panel holds the game paused, the tap that opened it and the taps
    // inside it never start the level; the next tap on the world does.
    for (int pausedFrames : {3, 120}) {
        MenuWorld m;
        ASSERT_EQ(m.levels->CurrentLevel()->state, State::Loaded);
        m.Tap("SettingsButton", 30);
        ASSERT_TRUE(m.menu->SettingsPanel()->IsVisible()) << pausedFrames;
        m.w.Step(pausedFrames);
        // Two taps flip the sound switch and flip it back, giving the paused panel real touches to
        // absorb while leaving the setting as it was.
        m.Tap("SoundButton", 10);
        m.Tap("SoundButton", 10);
        m.Tap("SettingsCloseButton", 40);
        EXPECT_FALSE(m.menu->SettingsPanel()->IsVisible()) << pausedFrames;
        EXPECT_FLOAT_EQ(m.w.time().timeScale, 1.f);
        // A touch held back during the pause would be delivered once time runs again, so the level
        // is watched for 30 more frames before it is expected to be still Loaded.
        m.w.Step(30);
        EXPECT_EQ(m.levels->CurrentLevel()->state, State::Loaded) << pausedFrames;
        EXPECT_TRUE(m.menu->TutorialPanel()->IsVisible()) << pausedFrames;

        m.Play("0 tap 540 1200\n", 3);
        EXPECT_EQ(m.levels->CurrentLevel()->state, State::Started) << pausedFrames;
        EXPECT_FALSE(m.menu->TutorialPanel()->IsVisible());
    }
}

TEST(MenusByPointer, TwoTapsOnCloseDoNotCloseTheNextOpening) {
    MenuWorld m;
    m.Tap("SettingsButton", 30);
    // The second press follows 0.05 after the first, close enough to arrive while the panel is
    // still on its way out.
    m.Play("0 press SettingsCloseButton\n0.05 press SettingsCloseButton\n", 40);
    ASSERT_FALSE(m.menu->SettingsPanel()->IsVisible());
    // Waits far longer than a close takes, so a close request left over from the doubled press
    // would have time to shut the panel and restart time.
    m.Tap("SettingsButton", 90);
    EXPECT_TRUE(m.menu->SettingsPanel()->IsVisible());
    EXPECT_EQ(m.menu->SettingsPanel()->GetComponent<Animator>()->GetCurrentStateName(), "Open");
    EXPECT_FLOAT_EQ(m.w.time().timeScale, 0.f);
    m.Tap("SettingsCloseButton", 40);
    EXPECT_FALSE(m.menu->SettingsPanel()->IsVisible());
    EXPECT_FLOAT_EQ(m.w.time().timeScale, 1.f);
}

TEST(MenusByPointer, TheSwitchesFlipAndSaveUnderTheFinger) {
    struct Case {
        const char* button;
        const char* mark;
        const char* key;
    } cases[] = {{"HapticButton", "HapticOffMark", "HapticsEnabled"},
                 {"SoundButton", "SoundOffMark", "SoundsEnabled"}};
    for (const Case& c : cases) {
        // Nothing is seeded here, so both switches begin on and the order is the reverse of the
        // seeded test: the first tap saves 0, the second 1.
        MenuWorld m;
        m.Tap("SettingsButton", 30);
        EXPECT_FALSE(m.Shown(c.mark)) << c.key;
        m.Tap(c.button);
        EXPECT_TRUE(m.Shown(c.mark)) << c.key;
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), 0) << c.key;
        m.Tap(c.button);
        EXPECT_FALSE(m.Shown(c.mark)) << c.key;
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), 1) << c.key;
    }
}

}  // namespace

namespace {

TEST(Splash, TheBarFillsWithTheLoadAndTheGameSceneReplacesTheSplash) {
    World w;
    w.RegisterScene("Splash", scenes::BuildSplashScene);
    // A stub with a single object stands in for the real game scene, so the test covers only the
    // splash and the handover.
    w.RegisterScene("Game", [](World& world) { world.CreateObject("GameRoot"); });
    w.LoadScene("Splash");
    w.Step(1);
    ASSERT_EQ(w.activeScene().name(), "Splash");
    std::vector<float> fills;
    while (w.activeScene().name() == "Splash" && fills.size() < 600) {
        // Sampled before each step, so the last entry is the fill seen on the final frame in which
        // the splash was still active.
        if (auto* fill = menus_test::FindIn<UiImage>(w, "ProgressFill")) fills.push_back(fill->fillAmount);
        w.Step(1);
    }
    EXPECT_EQ(w.activeScene().name(), "Game");
    // Fatal on purpose: fills.back() below is undefined on an empty vector.
    ASSERT_GT(fills.size(), 10u);  // the bar is on screen long enough to be seen
    // Equal neighbours count as sorted, so the bar may pause between frames but must not move
    // backwards.
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
    EXPECT_GT(fills.back(), 0.5f);
}

}  // namespace
