// The developer panel in the real menu content: the keypad login against the stored hash, the
// pages and their pause, the level chooser and the long press that opens the panel.
#include <gtest/gtest.h>

#include "framework/events/IGameEventListener.h"
#include "framework/managers/HapticType.h"
#include "levels/SaveData.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Camera.h"
#include "platform/services/DeviceInfo.h"
#include "platform/storage/StorageSystem.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/UiText.h"
#include "ui/EditorButton.h"
#include "ui/EditorHome.h"
#include "ui/EditorLogin.h"
#include "ui/MenuTestWorld.h"

using namespace platform;
using menus_test::MenuWorld;
namespace UI = Game::Scripts::UI;
using VorletGame::Managers::HapticType;

namespace {

constexpr int kTap = static_cast<int>(HapticType::MediumImpact);
constexpr int kFailure = static_cast<int>(HapticType::Failure);

// A second of play first, so the keypad's first haptic is not swallowed by the spacing of haptics.
struct OpenPanel : ::testing::Test {
    MenuWorld m;
    UI::EditorLogin* login = nullptr;
    void SetUp() override {
        m.w.Step(60);
        m.game->EditorButtonTapped();
        login = m.Find<UI::EditorLogin>("LoginPage");
        ASSERT_NE(login, nullptr);
    }
    std::string Stars() const { return m.Find<UiText>("CodeText")->text; }
    void Type(const std::string& digits) {
        for (char d : digits) m.Press(std::string("Key") + d);
    }
    // Okay, and the frames until the hash check's answer is taken.
    void Okay() {
        m.Press("KeyOk");
        m.w.Step(UI::EditorLogin::kCheckFrames);
    }
    // Frames (of real time; game time stands still) until the keypad takes a code again.
    void WaitOut() {
        for (int i = 0; i < 60 * 120 && login->secondsToWait() > 0; ++i) m.w.Step(1);
    }
    std::string Prompt() const { return m.Find<UiText>("Prompt")->text; }
};

TEST_F(OpenPanel, TheKeypadShowsOneStarPerDigitAndRemovesTheLast) {
    EXPECT_TRUE(m.Shown("LoginPage"));
    EXPECT_FLOAT_EQ(m.w.time().timeScale, 0.f);
    m.Press("KeyRemove");  // nothing to remove: no change and no haptic
    EXPECT_EQ(Stars(), "");
    EXPECT_TRUE(m.Haptics().empty());

    Type("123");
    EXPECT_EQ(Stars(), "***");
    EXPECT_EQ(login->currentPassword, "123");
    m.Press("KeyRemove");
    EXPECT_EQ(Stars(), "**");
    EXPECT_EQ(login->currentPassword, "12");
    // Game time stands still on the page, so the spacing of haptics lets only the first through.
    EXPECT_EQ(m.Haptics(), std::vector<int>{kTap});
}

TEST_F(OpenPanel, AWrongCodeClearsTheEntryAndPlaysTheFailureHaptic) {
    // An empty entry is compared like any other; being the page's first haptic, it is heard.
    Okay();
    EXPECT_EQ(m.Haptics(), std::vector<int>{kFailure});
    WaitOut();
    Type("43210");  // the right code plus a digit
    Okay();
    // The warning flash runs on real time: the page keeps game time stopped.
    EXPECT_TRUE(m.Shown("WrongEffect"));
    EXPECT_EQ(Prompt().rfind("Wrong code", 0), 0u) << Prompt();  // a reason, not just a cleared field
    m.w.Step(12);
    EXPECT_FALSE(m.Shown("WrongEffect"));
    EXPECT_EQ(Stars(), "");
    EXPECT_EQ(login->currentPassword, "");
    EXPECT_TRUE(m.Shown("LoginPage"));
    EXPECT_FALSE(m.Shown("HomePage"));
    EXPECT_FLOAT_EQ(m.w.time().timeScale, 0.f);
}

TEST_F(OpenPanel, TheRightCodeOpensTheHomePageWhichStaysUntilTheNextStart) {
    Type("4321");
    m.Press("KeyOk");
    EXPECT_EQ(login->currentPassword, "");
    EXPECT_TRUE(m.Shown("LoginPage"));  // the answer comes a few frames later, off the main thread
    m.w.Step(UI::EditorLogin::kCheckFrames);
    EXPECT_FALSE(m.Shown("LoginPage"));
    EXPECT_TRUE(m.Shown("HomePage"));
    EXPECT_TRUE(m.Shown("GameView"));
    EXPECT_FALSE(m.Shown("CameraView"));
    EXPECT_FLOAT_EQ(m.w.time().timeScale, 0.f);

    m.Press("TabDevice");  // OnPageChange(2): only the third view
    EXPECT_EQ((std::vector<bool>{m.Shown("GameView"), m.Shown("CameraView"), m.Shown("DeviceView"),
                                 m.Shown("ConsoleView")}),
              (std::vector<bool>{false, false, true, false}));

    m.Press("EditorCloseButton");
    EXPECT_FALSE(m.menu->EditorPanel()->IsVisible());
    EXPECT_FLOAT_EQ(m.w.time().timeScale, 1.f);
    m.w.Step(10);
    EXPECT_FLOAT_EQ(m.w.time().timeScale, 1.f);

    m.game->EditorButtonTapped();
    EXPECT_TRUE(m.Shown("HomePage"));
    EXPECT_FALSE(m.Shown("LoginPage"));
    EXPECT_TRUE(m.Shown("GameView"));  // the first view again
    EXPECT_FLOAT_EQ(m.w.time().timeScale, 0.f);
}

TEST_F(OpenPanel, AKeyboardTypesOnTheKeypadToo) {
    std::string error;
    auto script = ScriptedInput::Parse(
        "0 key 4\n0 key Keypad 3\n0 key 9\n0 key Backspace\n0 key 2\n0 key 1\n0 key Return\n", "keys.txt",
        &error);
    ASSERT_TRUE(script) << error;
    m.w.System<InputSystem>().Play(*script);
    m.w.Step(10);
    EXPECT_EQ(Stars(), "***");
    EXPECT_TRUE(m.Shown("LoginPage"));
    m.w.Step(10 + UI::EditorLogin::kCheckFrames);
    EXPECT_TRUE(m.Shown("HomePage"));
}

// Each wrong code in a row doubles the wait before the keypad takes another, the prompt says how long,
// and the right code opens the panel and ends the run of failures.
TEST_F(OpenPanel, WrongCodesInARowWaitLongerAndTheRightOneOpensThePanel) {
    for (int wrong = 1; wrong <= 4; ++wrong) {
        SCOPED_TRACE(wrong);
        Type("111111");
        Okay();
        EXPECT_EQ(login->wrongInARow(), wrong);
        // 1, 2, 4, 8 s of real time; game time stands still on the page.
        EXPECT_NEAR(login->secondsToWait(), 1 << (wrong - 1), 0.05);
        EXPECT_EQ(Prompt(), "Wrong code - wait " + std::to_string(1 << (wrong - 1)) + " s");
        // While it waits, the keypad takes nothing: not digits, not okay.
        Type("4321");
        EXPECT_EQ(Stars(), "");
        m.Press("KeyOk");
        EXPECT_FALSE(login->checking());
        WaitOut();
        EXPECT_EQ(login->secondsToWait(), 0.0);
        EXPECT_EQ(Prompt(), "Wrong code - try again");
    }
    Type("4321");
    EXPECT_EQ(Prompt(), "Enter the developer code");  // typing again brings the prompt back
    Okay();
    EXPECT_TRUE(m.Shown("HomePage"));
    EXPECT_EQ(login->wrongInARow(), 0);
    EXPECT_EQ(login->secondsToWait(), 0.0);
}

TEST(DeveloperPanel, WithNoCodeSetNoEntryOpensIt) {
    MenuWorld m([](World& w) { w.System<DeploymentSystem>().Set({}); });
    m.game->EditorButtonTapped();
    for (const char* digits : {"", "0", "4321"}) {
        for (const char* d = digits; *d; ++d) m.Press(std::string("Key") + *d);
        m.Press("KeyOk");
        m.w.Step(UI::EditorLogin::kCheckFrames);
        EXPECT_TRUE(m.Shown("LoginPage")) << digits;
        auto* login = m.Find<UI::EditorLogin>("LoginPage");
        while (login->secondsToWait() > 0) m.w.Step(1);
    }
}

TEST(DeveloperPanel, TheChooserNumbersTheLevelsAndLoadsTheChosenSequenceIndex) {
    MenuWorld m([](World& w) {
        auto& s = Game::Scripts::Levels::LevelSettings::Current();
        s.totalLevelCount = 3;
        w.System<StorageSystem>().prefs().SetInt("DisplayingLevel", 4);
    });
    m.game->EditorButtonTapped();
    m.w.Step(1);
    for (char d : std::string("4321")) m.Press(std::string("Key") + d);
    m.Press("KeyOk");
    m.w.Step(UI::EditorLogin::kCheckFrames);
    m.w.Step(2);  // the game view's own first frame keeps the numbered entries
    auto* chooser = m.Find<Dropdown>("LevelsDropdown");
    EXPECT_EQ(chooser->options(), (std::vector<std::string>{"Level #1", "Level #2", "Level #3"}));
    chooser->SetValue(1);
    m.Press("LoadLevelButton");
    EXPECT_EQ(m.levels->CurrentLevelIdx(), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevelIndex", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("DisplayingLevel", -1), 4);
}

TEST(DeveloperPanel, HoldingTheLevelLabelOpensThePanel) {
    MenuWorld m;
    m.w.System<InputSystem>().Play(*ScriptedInput::Parse("0 hold 540 275 1.7\n", "hold.txt", nullptr));
    m.w.Step(60);
    EXPECT_FALSE(m.menu->EditorPanel()->IsVisible());
    m.w.Step(60);
    EXPECT_TRUE(m.menu->EditorPanel()->IsVisible());
    EXPECT_TRUE(m.Shown("LoginPage"));
    // The press began on the label, so it is not the level's first touch.
    EXPECT_EQ(m.levels->CurrentLevel()->state, Game::Scripts::Levels::Level::State::Loaded);
}

TEST(DeveloperPanel, TheDeveloperButtonShowsOnlyOnListedDevices) {
    for (bool listed : {true, false}) {
        MenuWorld m([&](World& w) {
            DeploymentSettings d = w.System<DeploymentSystem>().settings();
            d.deviceUniqueIds = {listed ? DeviceInfo::UniqueId() : "00000000-0000000000000000"};
            w.System<DeploymentSystem>().Set(d);
        });
        EXPECT_EQ(m.Shown("DeveloperButton"), listed);
        if (!listed) continue;
        m.Press("DeveloperButton");
        EXPECT_TRUE(m.menu->EditorPanel()->IsVisible());
    }
}

TEST(DeveloperPanel, TheCameraViewEditsAndSavesTheViewThePlayerSees) {
    MenuWorld m([](World& w) {
        SceneObject* cam = w.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 8, -16});
        cam->AddComponent<Camera>();
    });
    m.game->EditorButtonTapped();
    for (char d : std::string("4321")) m.Press(std::string("Key") + d);
    m.Press("KeyOk");
    m.w.Step(UI::EditorLogin::kCheckFrames);
    m.Press("TabCamera");
    m.Press("PickCameraButton");
    EXPECT_EQ(m.Find<UiText>("ActiveCameraText")->text, "SceneVirtualCamera");
    EXPECT_EQ(m.Find<UiText>("OffsetYText")->text, "8");
    m.Press("OffsetYPlus");
    m.Press("SaveCameraButton");
    EXPECT_EQ(Game::Scripts::SaveData::Instance()->GetCameraOffset("SceneVirtualCamera"),
              (Vector3{0, 8.25f, -16}));

    m.w.Step(30);  // paused: the real camera has not moved yet
    EXPECT_FLOAT_EQ(Camera::main()->transform().position().y, 8);
    m.Press("EditorCloseButton");
    m.w.Step(120);
    EXPECT_NEAR(Camera::main()->transform().position().y, 8.25f, 1e-3f);
    EXPECT_NEAR(Camera::main()->transform().position().z, -16, 1e-3f);
}

struct Counter : VorletGame::Events::IGameEventListener<VorletGame::Events::Void> {
    int raised = 0;
    void OnEventRaised(VorletGame::Events::Void) override { ++raised; }
};

TEST(EditorButton, AHoldCountsGameTimeAndRaisesOncePerHold) {
    struct Case {
        float holdSeconds;
        bool paused;
        int raised;
    } cases[] = {{1.5f, false, 1}, {0.5f, false, 0}, {3.f, true, 0}, {1.02f, false, 1}};
    for (const Case& c : cases) {
        World w;
        auto* button = w.CreateObject("Hold")->AddComponent<UI::EditorButton>();
        button->seconds = 1;
        button->onPressedOverSeconds = std::make_shared<VorletGame::Events::GameEvent>();
        Counter counter;
        button->onPressedOverSeconds->RegisterListener(&counter);
        w.Step(1);
        if (c.paused) w.SetTimeScale(0);
        PointerEventData e;
        button->OnPointerDown(e);
        w.Step(static_cast<int>(c.holdSeconds * 60 + 0.5f));
        button->OnPointerUp(e);
        w.Step(60);
        EXPECT_EQ(counter.raised, c.raised) << c.holdSeconds << (c.paused ? " paused" : "");
        button->onPressedOverSeconds->UnregisterListener(&counter);
    }
}

}  // namespace
