#include "framework/managers/MusicPlayer.h"

#include "framework/managers/PersistManager.h"
#include "platform/audio/AudioSource.h"

namespace VorletGame::Managers {

bool MusicPlayer::isPlaying() const {
    const platform::AudioSource* s = source_.Get();
    return s && !s->mute && s->isPlaying();
}

void MusicPlayer::OnFirstFrame() {
    platform::AudioSource* s = sceneObject().GetComponent<platform::AudioSource>();
    if (!s) s = sceneObject().AddComponent<platform::AudioSource>();
    source_ = s;
    s->clip = clip;
    s->loop = true;
    s->volume = volume;
    s->outputGroup = group;
    s->mute = !PersistManager::Instance()->SoundsEnabled();
    if (clip) s->Play();
}

void MusicPlayer::OnFrame() {
    // The switch has no change report: read it each frame, as the feedback services do.
    if (platform::AudioSource* s = source_.Get()) s->mute = !PersistManager::Instance()->SoundsEnabled();
}

}  // namespace VorletGame::Managers
