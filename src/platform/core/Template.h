// An object template: a named builder that makes a fresh hierarchy with its behaviours configured
// and references wired (what a scene editor stores). Instantiate it through World or a Behaviour.
#pragma once

#include <functional>
#include <string>

namespace platform {

class SceneObject;

struct Template {
    std::string name;
    // Fills the fresh root (already named after the template): children, behaviours, fields.
    // Creation handlers run after it returns, so fields set here are seen by them.
    std::function<void(SceneObject& root)> build;

    explicit operator bool() const { return static_cast<bool>(build); }
};

}  // namespace platform
