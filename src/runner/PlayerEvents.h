// The runner's event channels for the scene: the player's and an enemy's. Nothing in the template
// raises them; level content binds to them.
#pragma once

#include <memory>

#include "framework/events/GameEvent.h"
#include "platform/core/Behaviour.h"

namespace Game::Scripts::Play {

struct PlayerEvents {
    std::shared_ptr<VorletGame::Events::GameEvent> onPlayerDead;
    std::shared_ptr<VorletGame::Events::GameEvent> onPlayerAttack;
    std::shared_ptr<VorletGame::Events::GameEvent> onPlayerTakeDamage;
};

struct EnemyEvents {
    std::shared_ptr<VorletGame::Events::GameEvent> onEnemyDead;
    std::shared_ptr<VorletGame::Events::GameEvent> onEnemyAttack;
    std::shared_ptr<VorletGame::Events::GameEvent> onEnemyTakeDamage;
};

class Enemy : public platform::Behaviour {
public:
    EnemyEvents enemyEvents;
};

}  // namespace Game::Scripts::Play
