// Every tap is felt: a button squashes and springs back to its own scale, buzzes and clicks; a tap
// on the playfield clicks; a button whose scale a tween takes over is left to the tween.
#include <gtest/gtest.h>

#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputSystem.h"
#include "platform/services/Haptics.h"
#include "platform/storage/StorageSystem.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "scenes/BalloonScene.h"
#include "scenes/TapJuice.h"

namespace {

using namespace platform;

// Punch gives a scale factor for a time within a duration, here 0.2 s. It starts at 1, is near
// 0.88 at 0.05 s, above 1 at 0.12 s and back at 1 by the end. Times before the start or after the
// end (-1 and 5) also give 1. Where low and high are both 1 the factor must be exactly 1, so that
// a finished punch leaves no trace in the button's scale.
TEST(TapJuice, PunchDipsThenOvershootsAndSettlesAtOne) {
    struct Case {
        float t, low, high;
    } cases[] = {{0.f, 1.f, 1.f},  {0.05f, 0.879f, 0.881f}, {0.12f, 1.05f, 1.06f},
                 {0.2f, 1.f, 1.f}, {-1.f, 1.f, 1.f},        {5.f, 1.f, 1.f}};
    for (const Case& c : cases) {
        const float f = scenes::TapJuice::Punch(c.t, 0.2f);
        EXPECT_GE(f, c.low) << c.t;
        EXPECT_LE(f, c.high) << c.t;
    }
}

struct Game {
    World w;
    Game() {
        w.System<StorageSystem>().prefs().SetInt("Tutorial", 1);
        w.RegisterScene("Balloon", scenes::BuildBalloonScene);
        w.LoadScene("Balloon");
        w.StepSeconds(1);
    }
    // Gives null both for an unknown name and for a widget without a Button.
    Button* Find(const char* name) {
        SceneObject* o = w.System<UiSystem>().FindWidget(name);
        return o ? o->GetComponent<Button>() : nullptr;
    }
};

TEST(TapJuice, AButtonSquashesBuzzesClicksAndComesBackToItsScale) {
    Game g;
    Button* upgrade = g.Find("UpgradePanelButton");
    ASSERT_NE(upgrade, nullptr);
    ASSERT_NE(upgrade->GetComponent<scenes::TapJuice>(), nullptr);
    // Recording starts before the tap, so the haptic it causes lands in this list.
    RecordingHaptics& haptics = g.w.System<HapticsService>().Record();
    AudioSystem& audio = g.w.System<AudioSystem>();
    // Other sounds may already be playing, so the click is proved by a rise over this count, not
    // by a fixed number.
    const int voices = audio.playingVoiceCount();
    upgrade->onClick.Raise();
    EXPECT_FALSE(haptics.played.empty());
    EXPECT_GT(audio.playingVoiceCount(), voices);
    // A few frames in, the button is still in the dip. Half a second later the punch is over and
    // the scale must be exactly 1 on both axes.
    g.w.Step(3);
    EXPECT_LT(upgrade->transform().localScale().x, 0.99f);
    g.w.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(upgrade->transform().localScale().x, 1.f);
    EXPECT_FLOAT_EQ(upgrade->transform().localScale().y, 1.f);
}

TEST(TapJuice, ATweenThatTakesTheScaleOverWins) {
    Game g;
    Button* b = g.Find("AddWorkerButton");
    ASSERT_NE(b, nullptr);
    b->onClick.Raise();
    g.w.Step(2);
    // Starts two frames into the punch, while both want to write the scale. The tween ends at 0,
    // and a punch that restored its own scale afterwards would bring the button back to 1.
    Tweens::Scale(b->transform(), Vector3{0, 0, 0}, 0.1f);
    g.w.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(b->transform().localScale().x, 0.f);
}

TEST(TapJuice, ATapOnThePlayfieldClicks) {
    Game g;
    AudioSystem& audio = g.w.System<AudioSystem>();
    const int voices = audio.playingVoiceCount();
    InputSystem& input = g.w.System<InputSystem>();
    InputEvent down;
    // Only the press is fed and no release follows, so the click must come from the finger going
    // down. The position is a share of the screen size and holds for any resolution.
    down.kind = InputEvent::Kind::PointerDown;
    down.position = {input.screenSize().x / 2, input.screenSize().y * 0.4f};
    input.Feed(down);
    g.w.Step(1);
    EXPECT_GT(audio.playingVoiceCount(), voices);
}

}  // namespace
