/*
 * Finds the level's player on the first frame and moves the level from NotLoaded to Loaded, then
 * to Started at the first touch, announcing both on its channels. The closing steps are handed to
 * the LevelManager, which writes the state itself.
 */
#include "levels/Level.h"

#include "levels/LevelManager.h"
#include "platform/core/Log.h"

namespace Game::Scripts::Levels {

Level::Level() {
    PublishMethod("OnFirstTouch", [this] { OnFirstTouch(); });
    PublishMethod("OnLevelBeforeSuccess", [this] { OnLevelBeforeSuccess(); });
    PublishMethod("OnLevelBeforeFail", [this] { OnLevelBeforeFail(); });
}

ILevelPlayer* Level::player() const { return dynamic_cast<ILevelPlayer*>(_player.Get()); }

void Level::Raise(const std::shared_ptr<VorletGame::Events::GameEvent>& channel, const char* field) {
    if (!channel) {
        platform::Log::Error("Level \"" + sceneObject().name() + "\": levelEvents." + field +
                             " is not set, so nobody hears this change");
        return;
    }
    channel->Raise();
}

void Level::OnFirstFrame() {
    state = State::NotLoaded;
    auto* found = sceneObject().GetComponentInChildren<ILevelPlayer>();
    // ILevelPlayer does not derive from Behaviour, so both this line and player() need a dynamic
    // cast across; finding no player leaves the reference empty.
    _player = dynamic_cast<platform::Behaviour*>(found);
    state = State::Loaded;
    Raise(levelEvents.onLevelLoad, "onLevelLoad");
}

void Level::OnFirstTouch() {
    // A second touch finds Started and is ignored.
    if (state != State::Loaded) return;
    state = State::Started;
    Raise(levelEvents.onLevelStart, "onLevelStart");
}

void Level::OnLevelBeforeSuccess() { LevelManager::Instance()->SuccessCurrentLevel(); }
void Level::OnLevelBeforeFail() { LevelManager::Instance()->FailCurrentLevel(); }

}  // namespace Game::Scripts::Levels
