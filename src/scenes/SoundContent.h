// The balloon scene's sounds: the sound manager's named clips for every moment of the game, the
// cue behaviour that plays them, and the light music loop. Clips are made in code.
#pragma once

#include <memory>

namespace platform {
class AudioClip;
class World;
}  // namespace platform

namespace scenes {

// Sets the scene's sound manager's list, and adds the cues and the music. After the rest of the
// scene content (the cues look for its notices and its drag layer).
void AddSoundContent(platform::World& world);

// The music loop: about ten seconds of soft chords and a plucked arpeggio, seamless at its end.
std::shared_ptr<platform::AudioClip> MusicLoop();

}  // namespace scenes
