// A price on a shop button: bright green on a dark tag while the button can be bought from (the
// shop makes it interactable when the balance covers the price), grey when not; the tag shows only
// while the price does.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "scenes/Palette.h"

namespace platform {
class Selectable;
class UiText;
}  // namespace platform

namespace scenes {

class PriceTag : public platform::Behaviour {
public:
    platform::Ref<platform::Selectable> button;
    platform::Ref<platform::UiText> price;
    platform::Ref<platform::SceneObject> tag;  // drawn under the price

    void Refresh();

protected:
    void OnLateFrame() override { Refresh(); }
};

}  // namespace scenes
