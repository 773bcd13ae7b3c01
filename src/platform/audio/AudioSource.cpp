// Audio source playback through the world's audio system.
#include "platform/audio/AudioSource.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace platform {

// Index 3 with generation 2 gives 0x0000000300000002.
uint64_t AudioSource::OwnerKey() const {
    // Index and generation together never repeat within a run, unlike an address.
    return (static_cast<uint64_t>(RefIndex()) << 32) | RefGeneration();
}

// Mute is sent as volume 0, so a muted sound still starts and keeps time, and unmuting brings it
// back mid-play. The per-shot scale travels separately from volume, so a later volume change
// leaves it intact.
AudioVoiceSettings AudioSource::Settings(float volumeScale, bool looping) {
    AudioVoiceSettings s;
    s.volume = mute ? 0.f : volume;
    s.volumeScale = volumeScale;
    s.pitch = pitch;
    s.loop = looping;
    s.group = world().System<AudioSystem>().ResolveGroup(outputGroup);
    s.owner = OwnerKey();
    return s;
}

void AudioSource::Remember() {
    sentVolume_ = volume;
    sentPitch_ = pitch;
    sentLoop_ = loop;
    sentMute_ = mute;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("Audio source on " + name() + " is inactive and cannot play");
        return;
    }
    // With no clip set this returns before the Stop below, so whatever is already sounding goes
    // on.
    if (!clip) return;
    AudioSystem& audio = world().System<AudioSystem>();
    // Only the previous run of clip is stopped; one-shots of this source keep sounding.
    audio.Stop(voice_);
    Remember();
    voice_ = audio.Play(clip, Settings(1.f, loop));
}

// Stops by owner key because the handles of one-shots are not kept; voice_ alone would miss them.
void AudioSource::Stop() {
    if (AudioSystem* audio = world().FindSystem<AudioSystem>()) audio->StopOwner(OwnerKey());
    voice_ = {};
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!isActiveAndEnabled()) {
        Log::Warning("Audio source on " + name() + " is inactive and cannot play");
        return;
    }
    if (!oneShot) return;
    Remember();
    world().System<AudioSystem>().Play(std::move(oneShot), Settings(volumeScale, false));
}

void AudioSource::PlayOneShot(std::string_view clipName, float volumeScale) {
    std::shared_ptr<AudioClip> c = world().System<AudioSystem>().Find(clipName);
    if (!c) {
        Log::Warning("Audio source on " + name() + ": no clip named \"" + std::string(clipName) + "\"");
        return;
    }
    PlayOneShot(std::move(c), volumeScale);
}

bool AudioSource::isPlaying() const {
    const AudioSystem* audio = world().FindSystem<AudioSystem>();
    return audio && audio->IsOwnerPlaying(OwnerKey());
}

void AudioSource::OnActivate() {
    if (playOnAwake) Play();
}

void AudioSource::OnDeactivate() { Stop(); }

void AudioSource::OnDestroyed() { Stop(); }

void AudioSource::OnLateFrame() {
    // Skips the system's lock on frames where nothing changed.
    if (volume == sentVolume_ && pitch == sentPitch_ && mute == sentMute_ && loop == sentLoop_) return;
    if (AudioSystem* audio = world().FindSystem<AudioSystem>()) {
        audio->SetOwnerVolumeAndPitch(OwnerKey(), mute ? 0.f : volume, pitch);
        // Only voice_ needs this, since one-shots are started with looping off.
        if (loop != sentLoop_) audio->SetLoop(voice_, loop);
    }
    Remember();
}

}  // namespace platform
