// One tool view of the developer panel's home page, with a label for the editor.
#pragma once

#include <string>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace Game::Scripts::UI {

struct Page {
    std::string viewName;
    platform::Ref<platform::SceneObject> view;
};

}  // namespace Game::Scripts::UI
