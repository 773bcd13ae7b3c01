// The hub through which the balloon-and-door game talks without holding references to each
// other: five events, the shared tuning values the power-ups change, and the door cycle.
#pragma once

#include "framework/managers/Singleton.h"
#include "platform/core/Event.h"
#include "platform/core/Template.h"

namespace Game::Scripts {

class CurrentLevelManager : public VorletGame::Utilities::Singleton<CurrentLevelManager> {
public:
    platform::Template doorObject;                       // set by the scene content
    platform::Ref<platform::SceneObject> oldDoorObject;  // declared for the scene
    platform::Ref<platform::Behaviour> doorManager;      // declared for the scene
    platform::Ref<platform::SceneObject> go;             // the door placed last

    platform::Event<> OnLevelFinishBeforeAction;
    platform::Event<int> OnDoorHealthChangedAction;
    platform::Event<> OnBaloonShapeChangedAction;
    platform::Event<bool> OnSpeedUpPowerIsActiveAction;
    platform::Event<> OnMoneyChangedAction;

    int chainBallCount = 5;
    int incomeMultiplierIndex = 1;
    int clickIndex = 0;
    int animationAddSpeed = 0;
    float animationHoseSpeed = 0;

    void OnLevelFinishBefore();
    void OnDoorHealthChanged(int doorHealth) { OnDoorHealthChangedAction.Raise(doorHealth); }
    void OnBaloonShapeChanged() { OnBaloonShapeChangedAction.Raise(); }
    void OnSpeedUpPowerIsActive(bool isActive) { OnSpeedUpPowerIsActiveAction.Raise(isActive); }
    void OnMoneyChanged() { OnMoneyChangedAction.Raise(); }
    void DoorSpawn();

protected:
    void OnFirstFrame() override;

private:
    platform::Routine OnDoorReuse();
};

}  // namespace Game::Scripts
