/*
 * Finds a target once, in the first frame, then copies its position in the late tick, after it has
 * moved.
 */
#include "runner/TopViewFollower.h"

#include "levels/LevelManager.h"

namespace Game::Scripts::Play {

void TopViewFollower::OnFirstFrame() {
    if (target) return;
    auto* manager = Levels::LevelManager::Existing();
    Levels::Level* level = manager ? manager->CurrentLevel() : nullptr;
    // Without a player that is a Behaviour, the target stays empty.
    if (auto* player = level ? dynamic_cast<platform::Behaviour*>(level->player()) : nullptr)
        target = &player->sceneObject();
}

void TopViewFollower::OnLateFrame() {
    if (platform::SceneObject* t = target.Get()) transform().SetPosition(t->transform().position());
}

}  // namespace Game::Scripts::Play
