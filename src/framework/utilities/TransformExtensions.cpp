// Facing helpers and hierarchy searches.
#include "framework/utilities/TransformExtensions.h"

#include <deque>

namespace VorletGame::Utilities::Extensions {

using platform::Quaternion;
using platform::SceneObject;
using platform::Transform;
using platform::Vector3;

// Passes the target's transform on to the Transform's own LookAt, so this overload computes no
// rotation itself.
void TransformExtensions::LookAt(Transform& self, const SceneObject& target) {
    self.LookAt(target.transform());
}

// The direction runs from self to the target: self at (0,0,2) and target at (0,0,5) give (0,0,3).
// Both other overloads end here. When the two positions coincide, LookRotation receives a zero
// vector.
Quaternion TransformExtensions::GetLookAtRotation(const Transform& self, Vector3 target) {
    return Quaternion::LookRotation(target - self.position());
}
Quaternion TransformExtensions::GetLookAtRotation(const Transform& self, const Transform& target) {
    return GetLookAtRotation(self, target.position());
}
Quaternion TransformExtensions::GetLookAtRotation(const Transform& self, const SceneObject& target) {
    return GetLookAtRotation(self, target.transform().position());
}

// Sets rotation only; self's position stays as it was.
void TransformExtensions::LookAwayFrom(Transform& self, Vector3 target) {
    self.SetRotation(GetLookAwayFromRotation(self, target));
}
void TransformExtensions::LookAwayFrom(Transform& self, const Transform& target) {
    self.SetRotation(GetLookAwayFromRotation(self, target));
}
void TransformExtensions::LookAwayFrom(Transform& self, const SceneObject& target) {
    self.SetRotation(GetLookAwayFromRotation(self, target));
}

// The operands are swapped compared with GetLookAtRotation, so the forward direction points from
// the target through self: self at the origin and target at (0,0,5) give (0,0,-5).
Quaternion TransformExtensions::GetLookAwayFromRotation(const Transform& self, Vector3 target) {
    return Quaternion::LookRotation(self.position() - target);
}
Quaternion TransformExtensions::GetLookAwayFromRotation(const Transform& self, const Transform& target) {
    return GetLookAwayFromRotation(self, target.position());
}
Quaternion TransformExtensions::GetLookAwayFromRotation(const Transform& self, const SceneObject& target) {
    return GetLookAwayFromRotation(self, target.transform().position());
}

// The queue holds transforms still to be tested, starting with aParent, so a match on aParent wins
// over its descendants.
Transform* TransformExtensions::FindDeepComponentInChildren(Transform& aParent, std::string_view aName) {
    std::deque<Transform*> queue{&aParent};
    while (!queue.empty()) {
        Transform* t = queue.front();
        queue.pop_front();
        if (t->sceneObject().name() == aName) return t;
        // Children join at the back, so a whole level is tested before the next: a match two
        // levels down beats one three levels down, even in an earlier branch.
        for (int i = 0; i < t->childCount(); ++i) queue.push_back(t->GetChild(i));
    }
    return nullptr;
}

// Runs one search per direct child's subtree, so parent's own name is not tested and further
// matches within the same subtree are dropped. With children A (holding two X) and X, the result
// is A's first X, then the child X.
std::vector<Transform*> TransformExtensions::FindDeepComponentsInChildren(Transform& parent,
                                                                          std::string_view childName) {
    std::vector<Transform*> found;
    for (int i = 0; i < parent.childCount(); ++i) {
        Transform* child = parent.GetChild(i);
        if (Transform* match = FindDeepComponentInChildren(*child, childName)) found.push_back(match);
    }
    return found;
}

// Direct children only, copied into a separate vector that stays unchanged if the hierarchy is
// altered while a caller loops over it.
std::vector<Transform*> TransformExtensions::GetChildren(const Transform& parent) {
    std::vector<Transform*> children;
    children.reserve(static_cast<size_t>(parent.childCount()));
    for (int i = 0; i < parent.childCount(); ++i) children.push_back(parent.GetChild(i));
    return children;
}

}  // namespace VorletGame::Utilities::Extensions
