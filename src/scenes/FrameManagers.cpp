// The managers every game scene starts with; see FrameManagers.h.
#include "scenes/FrameManagers.h"

#include "framework/managers/FeedbackManager.h"
#include "framework/managers/GameManager.h"
#include "framework/managers/InputManager.h"
#include "framework/managers/PersistManager.h"
#include "framework/managers/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"

namespace scenes {

using namespace platform;

// Creates one child object for each manager under "Managers" and hands back two pointers: the
// root, under which a scene can hang more managers, and the input manager, so that a scene needn't
// search for it.
FrameManagers AddFrameManagers(World& world) {
    SceneObject* managers = world.CreateObject("Managers");
    auto child = [&](const char* name) { return world.CreateObject(name, &managers->transform()); };
    child("GameManager")->AddComponent<VorletGame::Managers::GameManager>();
    child("PersistManager")->AddComponent<VorletGame::Managers::PersistManager>();
    child("FeedbackManager")->AddComponent<VorletGame::Managers::FeedbackManager>();
    SceneObject* sound = child("SoundManager");
    sound->AddComponent<AudioSource>();
    // Replaces the whole list with one entry: the key "click", paired with what the AudioSystem
    // finds under that name at this moment.
    sound->AddComponent<VorletGame::Managers::SoundManager>()->sounds = {
        {"click", world.System<AudioSystem>().Find("click")}};
    auto* input = child("InputManager")->AddComponent<VorletGame::Managers::InputManager>();
    return {managers, input};
}

}  // namespace scenes
