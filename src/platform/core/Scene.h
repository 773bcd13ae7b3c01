// A loaded scene: the ordered root objects it owns.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"

namespace platform {

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    const PooledList<SceneObject>& roots() const { return roots_; }
    bool isLoaded() const { return loaded_; }
    int buildIndex() const { return buildIndex_; }

private:
    friend class World;
    friend class Transform;
    std::string name_;
    PooledList<SceneObject> roots_;
    bool loaded_ = true;
    int buildIndex_ = -1;
};

// Progress of a background scene load: 0 to 0.9 while loading, 1 when done.
struct SceneLoad {
    std::string scene;
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
    std::function<void(SceneLoad&)> completed;  // runs once, on the main thread, when done
};

}  // namespace platform
