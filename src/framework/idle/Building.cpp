/*
 * Connects a building's three progress events to its progress display on creation and removes the
 * same three connections on destruction, so the two lists must stay in step.
 */
#include "framework/idle/Building.h"

namespace VorletGame::IdleSystem {

// Does nothing without a display. A subclass that overrides this must call it, or its progress
// events reach no display.
void Building::OnCreate() {
    if (ProcessUI* ui = processUI.Get()) {
        OnBuildingProgressStarted.Subscribe(ui, &ProcessUI::OnBuildingProgressStarted);
        OnBuildingProgressFinished.Subscribe(ui, &ProcessUI::OnBuildingProgressFinished);
        OnBuildingProgressChanged.Subscribe(ui, &ProcessUI::OnBuildingProgressChanged);
    }
}

void Building::OnDestroyed() {
    if (ProcessUI* ui = processUI.Get()) {
        OnBuildingProgressStarted.Unsubscribe(ui, &ProcessUI::OnBuildingProgressStarted);
        OnBuildingProgressFinished.Unsubscribe(ui, &ProcessUI::OnBuildingProgressFinished);
        OnBuildingProgressChanged.Unsubscribe(ui, &ProcessUI::OnBuildingProgressChanged);
    }
}

}  // namespace VorletGame::IdleSystem
