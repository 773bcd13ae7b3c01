// One row of the camera view: a label, the text showing the value, and the value.
#pragma once

#include <string>

#include "platform/ui/UiText.h"

namespace Game::Scripts::UI {

struct Offset {
    std::string offsetName;
    platform::Ref<platform::UiText> text;
    float offset = 0;
};

}  // namespace Game::Scripts::UI
