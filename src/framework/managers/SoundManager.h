// Plays short named clips as one-shots on the manager's own audio player, silenced by the sound
// switch. The game asks only for "click".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/managers/Singleton.h"

namespace platform {
class AudioClip;
class AudioSource;
}  // namespace platform

namespace VorletGame::Managers {

struct SoundItem {
    std::string name;
    std::shared_ptr<platform::AudioClip> source;
};

class SoundManager : public Utilities::Singleton<SoundManager> {
public:
    std::vector<SoundItem> sounds;

    void PlaySound(const std::string& soundName);

protected:
    void OnFirstFrame() override;

private:
    platform::Ref<platform::AudioSource> _audioSource;
};

}  // namespace VorletGame::Managers
