/*
 * Each late frame, gives the tag the price text's visibility and colours the price by the button's
 * state.
 */
#include "scenes/PriceTag.h"

#include "platform/ui/Selectable.h"
#include "platform/ui/UiText.h"

namespace scenes {

void PriceTag::Refresh() {
    platform::UiText* text = price.Get();
    if (!text) return;
    if (platform::SceneObject* t = tag.Get(); t && t->activeSelf() != text->sceneObject().activeSelf())
        t->SetActive(text->sceneObject().activeSelf());
    const platform::Selectable* b = button.Get();
    // A missing button counts as unaffordable.
    text->color = b && b->interactable() ? kAffordable : kUnaffordable;
}

}  // namespace scenes
