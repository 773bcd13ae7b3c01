// Loops one music clip quietly in the "Music" mixer group while the sound switch is on; switched
// off it falls silent at once (the loop runs on unheard, so it comes back in step).
#pragma once

#include <memory>
#include <string>

#include "framework/managers/Singleton.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"

namespace platform {
class AudioClip;
}  // namespace platform

namespace VorletGame::Managers {

class MusicPlayer : public Utilities::Singleton<MusicPlayer> {
public:
    std::shared_ptr<platform::AudioClip> clip;
    float volume = 0.3f;
    std::string group = "Music";

    bool isPlaying() const;
    platform::AudioSource* source() const { return source_.Get(); }

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    platform::Ref<platform::AudioSource> source_;
};

}  // namespace VorletGame::Managers
