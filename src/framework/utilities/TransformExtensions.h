// Facing helpers and searches over the scene hierarchy.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace VorletGame::Utilities::Extensions {

class TransformExtensions {
public:
    static void LookAt(platform::Transform& self, const platform::SceneObject& target);

    // The world rotation that looks from self's world position toward the target (world up).
    static platform::Quaternion GetLookAtRotation(const platform::Transform& self, platform::Vector3 target);
    static platform::Quaternion GetLookAtRotation(const platform::Transform& self,
                                                  const platform::Transform& target);
    static platform::Quaternion GetLookAtRotation(const platform::Transform& self,
                                                  const platform::SceneObject& target);

    // Turns self's back to the target.
    static void LookAwayFrom(platform::Transform& self, platform::Vector3 target);
    static void LookAwayFrom(platform::Transform& self, const platform::Transform& target);
    static void LookAwayFrom(platform::Transform& self, const platform::SceneObject& target);
    static platform::Quaternion GetLookAwayFromRotation(const platform::Transform& self,
                                                        platform::Vector3 target);
    static platform::Quaternion GetLookAwayFromRotation(const platform::Transform& self,
                                                        const platform::Transform& target);
    static platform::Quaternion GetLookAwayFromRotation(const platform::Transform& self,
                                                        const platform::SceneObject& target);

    // Breadth first from aParent itself, children in order, inactive ones too: the first transform
    // named exactly aName, or nullptr.
    static platform::Transform* FindDeepComponentInChildren(platform::Transform& aParent,
                                                            std::string_view aName);
    // At most one result per direct child: the child itself when it has the name, else its first match.
    static std::vector<platform::Transform*> FindDeepComponentsInChildren(platform::Transform& parent,
                                                                          std::string_view childName);
    static std::vector<platform::Transform*> GetChildren(const platform::Transform& parent);
};

}  // namespace VorletGame::Utilities::Extensions
