/*
 * Gives an object without an id one derived from its place in the hierarchy, then compares it with
 * the other created instances and logs a clash, leaving both ids unchanged.
 */
#include "framework/utilities/UniqueId.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"

namespace VorletGame::Utilities {

// Walks from obj up to its root, putting each ancestor's part in front, so the path reads root
// first.
std::string UniqueId::PathId(const platform::SceneObject& obj) {
    std::string path;
    for (const platform::SceneObject* o = &obj; o; o = o->parent()) {
        size_t index = 0;
        const auto& siblings = o->parent()  ? o->parent()->children()
                               : o->scene() ? o->scene()->roots()
                                            : o->children();
        // Siblings are matched by identity, not name, so two named "Slot" still get different
        // indices.
        for (auto& c : siblings) {
            if (c.get() == o) break;
            ++index;
        }
        std::string part = o->name() + "#" + std::to_string(index);
        path = path.empty() ? part : part + "/" + path;
    }
    const platform::Scene* scene = obj.scene();
    return (scene ? scene->name() : std::string()) + "/" + path;
}

void UniqueId::OnCreate() {
    if (uniqueId.empty()) uniqueId = PathId(sceneObject());
    for (UniqueId* other : world().FindObjectsOfType<UniqueId>(true))
        if (other != this && other->created() && other->uniqueId == uniqueId) {
            platform::Log::Warning("Two objects share the unique id \"" + uniqueId + "\" (" +
                                   sceneObject().name() + ", " + other->sceneObject().name() + ")");
            // One warning per created object is enough, however many share the id.
            break;
        }
}

}  // namespace VorletGame::Utilities
