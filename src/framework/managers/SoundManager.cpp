#include "framework/managers/SoundManager.h"

#include "framework/managers/PersistManager.h"
#include "platform/audio/AudioSource.h"

namespace VorletGame::Managers {

void SoundManager::OnFirstFrame() { _audioSource = GetComponent<platform::AudioSource>(); }

void SoundManager::PlaySound(const std::string& soundName) {
    if (!PersistManager::Instance()->SoundsEnabled()) return;
    platform::AudioSource* source = _audioSource.Get();
    if (!source) return;  // before the first frame, or no player on the object
    for (const SoundItem& item : sounds)
        if (item.name == soundName) {
            if (item.source) source->PlayOneShot(item.source);
            return;  // the first match only, even without a clip
        }
}

}  // namespace VorletGame::Managers
