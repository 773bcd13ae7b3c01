// The scene's sounds made in code: a clip for every cue name, and a music loop that is quiet and
// has no click where it starts over.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/managers/SoundManager.h"
#include "game/frame/SoundCues.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/World.h"
#include "scenes/BalloonScene.h"
#include "scenes/SoundContent.h"

namespace {

TEST(SoundContent, EveryCueNameHasAClipAndClickComesFirst) {
    platform::World w;
    w.RegisterScene("Balloon", scenes::BuildBalloonScene);
    w.LoadScene("Balloon");
    w.Step(1);
    auto* sounds = VorletGame::Managers::SoundManager::Existing();
    ASSERT_NE(sounds, nullptr);
    ASSERT_FALSE(sounds->sounds.empty());
    EXPECT_EQ(sounds->sounds.front().name, "click");
    for (const char* name : Game::Scripts::SoundCues::kSoundNames) {
        const VorletGame::Managers::SoundItem* found = nullptr;
        for (const auto& item : sounds->sounds)
            if (item.name == name && !found) found = &item;
        ASSERT_NE(found, nullptr) << name;
        ASSERT_TRUE(found->source) << name;
        EXPECT_GT(found->source->length(), 0.05f) << name;
        EXPECT_LT(found->source->length(), 2.5f) << name;
    }
}

TEST(SoundContent, TheMusicLoopIsQuietAndSeamless) {
    auto loop = scenes::MusicLoop();
    ASSERT_TRUE(loop);
    EXPECT_EQ(loop.get(), scenes::MusicLoop().get()) << "made once";
    EXPECT_GT(loop->length(), 8.f);
    EXPECT_LT(loop->length(), 12.f);
    const auto& s = loop->samples();
    double sum = 0;
    float peak = 0, jump = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        sum += double(s[i]) * s[i];
        peak = std::max(peak, std::abs(s[i]));
        jump = std::max(jump, std::abs(s[i] - s[(i + 1) % s.size()]));
    }
    const double rms = std::sqrt(sum / double(s.size()));
    EXPECT_LE(peak, 0.51f);
    EXPECT_GT(rms, 0.02);
    EXPECT_LT(rms, 0.25);
    // No step between neighbours, the last sample and the first included, larger than the tones make.
    EXPECT_LT(std::abs(s.back() - s.front()), 0.05f);
    EXPECT_LT(jump, 0.2f);
}

}  // namespace
