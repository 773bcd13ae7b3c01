// Canvas groups: tell the UI when one comes or goes, so that painting and hit-testing see it.
#include "platform/ui/CanvasGroup.h"

#include "platform/core/World.h"
#include "platform/ui/UiSystem.h"

namespace platform {

void CanvasGroup::OnCreate() {
    if (auto* ui = world().FindSystem<UiSystem>()) ui->TouchStructure();
}

void CanvasGroup::OnDestroyed() {
    if (auto* ui = world().FindSystem<UiSystem>()) ui->TouchStructure();
}

}  // namespace platform
