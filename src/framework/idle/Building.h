// Base of every working object of the idle world (buildings and storages): three progress
// events that a progress display follows, and the offline catch-up hook.
#pragma once

#include "framework/idle/IdleDisplays.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"

namespace VorletGame::IdleSystem {

class Building : public platform::Behaviour {
public:
    platform::Ref<ProcessUI> processUI;
    // Set by a place slot that has just built this object: no offline catch-up, no restored items.
    bool isRecentlyActivate = false;
    float offlineItemCount = 0;
    platform::Event<> onOfflineStorageLoaded;
    platform::Event<const platform::Template*> OnBuildingProgressStarted;
    platform::Event<int, bool> OnBuildingProgressFinished;
    platform::Event<float> OnBuildingProgressChanged;

    void StartProgress(const platform::Template* item) { OnBuildingProgressStarted.Raise(item); }
    void FinishProgress(int itemCount, bool isFull) { OnBuildingProgressFinished.Raise(itemCount, isFull); }
    void ChangeProgress(float progress) { OnBuildingProgressChanged.Raise(progress); }
    virtual void LoadOfflineItems() {}

protected:
    void OnCreate() override;
    void OnDestroyed() override;
};

}  // namespace VorletGame::IdleSystem
