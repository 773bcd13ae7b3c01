// A sound player on a scene object: one clip played (or looped) by Play, and any number of
// overlapping one-shots, all routed to a mixer group. Sound stops when the object goes inactive.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Behaviour.h"

namespace platform {

class AudioSource : public Behaviour {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;  // 0..1; changes reach playing sounds by the end of the frame
    float pitch = 1;   // playback rate
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;            // play clip on each activation
    std::string outputGroup = "Master";  // mixer group, looked up when a sound starts

    // Restarts clip from its beginning. Warns when the source is inactive.
    void Play();
    // Stops clip and every one-shot of this source.
    void Stop();
    // Plays over whatever this source is playing, without stopping it.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);
    void PlayOneShot(std::string_view clipName, float volumeScale = 1);  // from the registry
    // True while clip or any of this source's one-shots is sounding.
    bool isPlaying() const;

    void OnActivate() override;
    void OnDeactivate() override;
    void OnLateFrame() override;
    void OnDestroyed() override;

private:
    uint64_t OwnerKey() const;
    AudioVoiceSettings Settings(float volumeScale, bool looping);
    void Remember();

    AudioVoice voice_;
    float sentVolume_ = 1, sentPitch_ = 1;
    bool sentLoop_ = false, sentMute_ = false;
};

}  // namespace platform
