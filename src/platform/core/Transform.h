// Placement of a scene object: local position, rotation and scale under its parent.
// World values are derived from the parent chain when first asked for after a change and kept
// until the next change here or above.
#pragma once

#include <string_view>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace platform {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& sceneObject() const { return *owner_; }

    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion q);
    void SetLocalScale(Vector3 s);
    Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const { return Placed().position; }
    Quaternion rotation() const { return Placed().rotation; }
    Vector3 lossyScale() const { return Placed().scale; }
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    void SetPositionAndRotation(Vector3 p, Quaternion q);
    // As SetPosition / SetRotation, but a value that leaves the local placement bit for bit as it
    // is changes nothing and bumps no version: for scripts that re-assert a placement every frame
    // on objects with many parts. Not for bodies: physics takes a bump as a move and wakes them.
    void SetPositionIfChanged(Vector3 p);
    void SetRotationIfChanged(Quaternion q);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }

    Vector3 forward() const { return rotation() * Vector3::Forward(); }
    Vector3 right() const { return rotation() * Vector3::Right(); }
    Vector3 up() const { return rotation() * Vector3::Up(); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(rotation()) * world; }

    void Translate(Vector3 delta, bool worldSpace = false);
    void Rotate(Vector3 eulerDegrees, bool worldSpace = false);
    void LookAt(Vector3 target, Vector3 up = Vector3::Up());
    void LookAt(const Transform& target, Vector3 up = Vector3::Up()) { LookAt(target.position(), up); }

    Transform* parent() const;
    // Keeping world placement converts the current world values into the new parent's space.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    Transform* Find(std::string_view name) const;  // a direct child by name, or "a/b" paths
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    bool IsChildOf(const Transform& other) const;

    // Bumped on each change; renderers and physics cache against it.
    uint32_t version() const { return version_; }

private:
    friend class World;

    struct Placement {
        Vector3 position{};
        Quaternion rotation{};
        Vector3 scale{1, 1, 1};
    };
    const Placement& Placed() const {
        if (!worldValid_) RefreshWorld();
        return world_;
    }
    void RefreshWorld() const;
    void Touch();

    SceneObject* owner_;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    uint32_t version_ = 0;
    // Valid only while nothing here or above changed: Touch clears it down the subtree.
    mutable bool worldValid_ = false;
    mutable Placement world_;
};

}  // namespace platform
