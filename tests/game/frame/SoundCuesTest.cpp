// Every moment of the real balloon game has its sound, played by a player's finger: a purchase,
// a merge, a sale (the cut), the hit, the door break, the coins and their tally, an offer, and an
// ad closed early (its notice and the error sound). The sell button counts its cool-down down;
// the music loops in the "Music" group; the sound switch silences both.
#include <gtest/gtest.h>

#include <string>

#include "../economy/EconomySceneSupport.h"
#include "framework/managers/MusicPlayer.h"
#include "framework/managers/PersistManager.h"
#include "game/balloons/WorkerMovementController.h"
#include "game/economy/FlashNotice.h"
#include "game/economy/PopUpAddController.h"
#include "game/frame/SoundCues.h"
#include "levels/GameSettings.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/UiText.h"

namespace economy_test {
namespace {

using Game::Scripts::SoundCues;
using VorletGame::Managers::MusicPlayer;

struct SoundWorld {
    World w;
    SoundCues* cues = nullptr;

    explicit SoundWorld(bool soundOn = true, bool offers = true) {
        ConfigureAds(w, 1, 0.5f);
        PlayerPrefs::SetInt("Tutorial", 1);
        if (!offers) PlayerPrefs::SetInt("openedADD", 3);
        PlayerPrefs::SetInt("Money", 1000);
        PlayerPrefs::SetInt("CurrentDoorHealth", 1);  // a door with one point left: the first hit breaks it
        PlayerPrefs::SetInt("DoorHealth", 1);
        PlayerPrefs::SetInt("SoundsEnabled", soundOn ? 1 : 0);
        LoadBalloonScene(w);
        cues = w.FindObjectOfType<SoundCues>();
    }
    ~SoundWorld() { Game::Settings::GameSettings::ResetCurrent(); }
    void Play(const std::string& lines, double seconds) {
        auto script = ScriptedInput::Parse(lines, "finger.txt", nullptr);
        ASSERT_TRUE(script) << lines;
        w.System<InputSystem>().Play(std::move(*script));
        w.StepSeconds(seconds);
    }
    std::string Label(const std::string& name) const {
        for (UiText* t : w.FindObjectsOfType<UiText>(true))
            if (t->sceneObject().name() == "Label" && t->sceneObject().parent() &&
                t->sceneObject().parent()->name() == name)
                return t->text;
        return "<none>";
    }
    std::string Point(Vector3 at) {
        const Vector2 p = ScriptPoint(w, at);
        return std::to_string(p.x) + " " + std::to_string(p.y);
    }
};

TEST(SoundCues, EveryMomentOfPlayHasItsSound) {
    SoundWorld s;
    ASSERT_NE(s.cues, nullptr);
    s.Play("0 press AddWorkerButton\n0.6 press AddWorkerButton\n", 2.5);
    EXPECT_EQ(s.cues->count(SoundCues::Buy), 2);

    std::vector<Vector3> workers;
    for (auto* m : s.w.FindObjectsOfType<Game::Scripts::WorkerMovementController>())
        workers.push_back(m->transform().position());
    ASSERT_EQ(workers.size(), 2u);
    s.Play("0 drag " + s.Point(workers[0]) + " " + s.Point(workers[1]) + " 0.5\n", 1.5);
    EXPECT_EQ(s.cues->count(SoundCues::Merge), 1);

    // A sale: the cut, then the sell button counts its cool-down down.
    const float coolDown = Game::Settings::GameSettings::Current().sellButtonCoolDown;
    s.Play("0 press SellButton\n", 0.2);
    EXPECT_EQ(s.cues->count(SoundCues::Cut), 1);
    EXPECT_EQ(s.Label("SellButton"), std::to_string(static_cast<int>(std::ceil(coolDown))) + "s");
    s.w.StepSeconds(coolDown - 1.5);
    EXPECT_EQ(s.Label("SellButton"), "2s");
    s.w.StepSeconds(1.5);
    EXPECT_EQ(s.Label("SellButton"), "SELL");

    // By now the cut balloon has hit the door, which broke; its coins landed and were counted.
    s.w.StepSeconds(4);
    for (SoundCues::Cue c : {SoundCues::Hit, SoundCues::DoorBreak, SoundCues::CoinLanded, SoundCues::Tally})
        EXPECT_GE(s.cues->count(c), 1) << SoundCues::kSoundNames[c];
    EXPECT_EQ(s.cues->count(SoundCues::DoorBreak), 1);
    EXPECT_EQ(s.cues->count(SoundCues::Tally), 1);

    auto* popUp = Game::Scripts::PopUpAddController::Existing();
    for (int f = 0; f < 60 * 20 && popUp->shownOffer() < 0; ++f) s.w.Step(1);
    ASSERT_GE(popUp->shownOffer(), 0);
    s.w.Step(2);
    EXPECT_EQ(s.cues->count(SoundCues::Offer), 1);

    // The offer's ad closed before its reward: a short notice says so, with the error sound.
    s.Play("0.6 press PopUpAcceptButton\n3 press AdCloseButton\n", 3.5);
    EXPECT_EQ(Game::Scripts::ADManager::instance->rewardsPaid, 0);
    auto* notice = s.w.FindObjectOfType<Game::Scripts::FlashNotice>();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->shown());
    EXPECT_EQ(s.Label("Card"), "Closed early: no reward");
    EXPECT_EQ(s.cues->count(SoundCues::Error), 1);
    s.w.StepSeconds(2);
    EXPECT_FALSE(notice->shown());
}

TEST(SoundCues, TheMusicLoopsInItsGroupAndTheSwitchSilencesEverything) {
    for (bool on : {true, false}) {
        SoundWorld s(on, false);
        auto* music = MusicPlayer::Existing();
        ASSERT_NE(music, nullptr);
        ASSERT_NE(music->source(), nullptr);
        EXPECT_EQ(music->source()->outputGroup, "Music");
        EXPECT_TRUE(music->source()->loop);
        s.w.StepSeconds(12);  // longer than the loop
        EXPECT_EQ(music->isPlaying(), on);
        AudioSystem& audio = s.w.System<AudioSystem>();
        const int before = audio.playingVoiceCount();
        s.Play("0 press AddWorkerButton\n", 0.1);
        EXPECT_EQ(s.cues->count(SoundCues::Buy), 1) << on;
        EXPECT_EQ(audio.playingVoiceCount() > before, on) << on;

        // The switch flipped in the settings panel reaches the music on the next frame.
        s.Play("0 press SettingsButton\n0.8 press SoundButton\n", 1.2);
        EXPECT_EQ(VorletGame::Managers::PersistManager::Instance()->SoundsEnabled(), !on);
        EXPECT_EQ(music->isPlaying(), !on) << on;
    }
}

}  // namespace
}  // namespace economy_test
