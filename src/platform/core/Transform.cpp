/*
 * Stores each object's placement relative to its parent and derives the world placement from the
 * parent chain. Setters write local values and then call Touch, which marks the kept world values
 * stale through the whole subtree until RefreshWorld rebuilds them. World-space setters first
 * convert into the parent's space. SetParent moves ownership through the world, then settles the
 * pose and active state before it notifies behaviours.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace platform {

namespace {

// Handlers must not change the hierarchy; indexed loops still stop safely if one adds behaviours.
void NotifyParentChanged(SceneObject& o) {
    for (size_t i = 0; i < o.behaviours().size(); ++i)
        if (Behaviour* b = o.behaviours()[i].get(); b->created()) b->OnTransformParentChanged();
    // Descendants are told too, since their chain of ancestors has changed as well.
    for (size_t i = 0; i < o.children().size(); ++i) NotifyParentChanged(*o.children()[i]);
}

void NotifyChildrenChanged(SceneObject* o) {
    if (!o) return;
    for (size_t i = 0; i < o->behaviours().size(); ++i)
        if (Behaviour* b = o->behaviours()[i].get(); b->created()) b->OnTransformChildrenChanged();
}

}  // namespace

// Must follow each write to a local value. The walk does not stop at transforms that are already
// stale, so every descendant's version rises on each change.
void Transform::Touch() {
    ++version_;
    worldValid_ = false;
    for (auto& c : owner_->children_) c->transform_.Touch();
}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    Touch();
}
void Transform::SetLocalRotation(Quaternion q) {
    localRotation_ = q.Normalized();
    Touch();
}
void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    Touch();
}

Transform* Transform::parent() const { return owner_->parent_ ? &owner_->parent_->transform_ : nullptr; }

void Transform::RefreshWorld() const {
    // The same operations in the same order as working each value out from the chain afresh,
    // so a kept value is bit for bit the fresh one.
    if (const Transform* p = parent()) {
        const Placement& up = p->Placed();
        world_.rotation = up.rotation * localRotation_;
        // A per-component product: the skew of a rotated child under an uneven scale is not
        // represented.
        world_.scale = Vector3::Scale(up.scale, localScale_);
        // Scale, rotate, then move: under an unrotated parent at x 10 with scale 2, local x 3
        // lands at 16. Adding Zero turns a -0 component into +0, which matters to bitwise
        // comparisons.
        world_.position =
            up.rotation * Vector3::Scale(localPosition_, up.scale) + Vector3::Zero() + up.position;
    } else {
        world_ = {localPosition_, localRotation_, localScale_};
    }
    worldValid_ = true;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    const Placement& w = Placed();
    Vector3 v = w.rotation * Vector3::Scale(local, w.scale) + Vector3::Zero();
    return v + w.position;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Placement& w = Placed();
    Vector3 s = w.scale;
    Vector3 v = Quaternion::Inverse(w.rotation) * (world - w.position);
    // Undoes TransformPoint: world x 16 under position 10 and scale 2 gives 3. An axis with zero
    // scale has no inverse and yields 0 instead of infinity or NaN.
    auto div = [](float a, float b) { return b != 0.f ? a / b : 0.f; };
    return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

void Transform::SetPosition(Vector3 p) {
    const Transform* par = parent();
    SetLocalPosition(par ? par->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quaternion q) {
    const Transform* par = parent();
    // Solves parent rotation * local = q for the local rotation.
    SetLocalRotation(par ? Quaternion::Inverse(par->rotation()) * q : q);
}

namespace {
// Compares bits, not values: 0 and -0 differ, while identical NaNs match, unlike with ==.
bool SameBits(Vector3 a, Vector3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(Quaternion a, Quaternion b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}  // namespace

void Transform::SetPositionIfChanged(Vector3 p) {
    const Transform* par = parent();
    const Vector3 local = par ? par->InverseTransformPoint(p) : p;
    // Skipping an unchanged value spares the subtree a Touch and leaves its versions alone.
    if (!SameBits(local, localPosition_)) SetLocalPosition(local);
}

void Transform::SetRotationIfChanged(Quaternion q) {
    const Transform* par = parent();
    // Normalized before the comparison because the stored rotation is. It is then assigned
    // directly, since a second normalization could alter the last bits and make the next identical
    // call look like a change.
    const Quaternion local = (par ? Quaternion::Inverse(par->rotation()) * q : q).Normalized();
    if (SameBits(local, localRotation_)) return;
    localRotation_ = local;
    Touch();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    // One change, so the hierarchy below is touched once (physics writes every moving body).
    const Transform* par = parent();
    localPosition_ = par ? par->InverseTransformPoint(p) : p;
    localRotation_ = (par ? Quaternion::Inverse(par->rotation()) * q : q).Normalized();
    Touch();
}

void Transform::Translate(Vector3 delta, bool worldSpace) {
    SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(Vector3 eulerDegrees, bool worldSpace) {
    Quaternion r = Quaternion::Euler(eulerDegrees);
    // A world turn multiplies the world rotation from the left; a local turn multiplies the local
    // rotation from the right, so it goes about the object's own axes.
    if (worldSpace)
        SetRotation(r * rotation());
    else
        SetLocalRotation(localRotation_ * r);
}

void Transform::LookAt(Vector3 target, Vector3 up) {
    Vector3 d = target - position();
    // Within about a millionth of a unit there is no usable direction, so the rotation stays as it
    // is.
    if (d.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, up));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    SceneObject* np = newParent ? &newParent->sceneObject() : nullptr;
    if (np == owner_->parent_) return;
    // The walk starts at the new parent itself, so an object cannot be parented to itself either.
    for (SceneObject* a = np; a; a = a->parent_)
        if (a == owner_) {
            Log::Error("SetParent: \"" + owner_->name() + "\" cannot become a child of its own descendant");
            return;
        }
    SceneObject* oldParent = owner_->parent_;
    // The world pose must be read before the detach, while the old parent chain still applies.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    World& w = owner_->world();
    // This local pointer is the owner between detach and attach; leaving the function in between
    // would destroy the object.
    std::unique_ptr<SceneObject> self = w.DetachFromParent(owner_);
    w.AttachToParent(std::move(self), np, owner_->scene_);
    if (worldPositionStays) {
        // These setters convert against the current parent, so they must come after the attach.
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = newParent ? newParent->lossyScale() : Vector3::One();
        auto div = [](float a, float b) { return b != 0.f ? a / b : 0.f; };
        // World scale 6 under a parent scale of 2 becomes local 3; an axis where the parent's
        // scale is 0 gets 0.
        SetLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
    } else {
        // The local values stay, but the kept world values came from the old parent.
        Touch();
    }
    // Runs before the notifications, so handlers see the active state under the new parent.
    w.RefreshActive(owner_);
    NotifyParentChanged(*owner_);
    NotifyChildrenChanged(oldParent);
    NotifyChildrenChanged(owner_->parent_);
}

int Transform::childCount() const { return static_cast<int>(owner_->children_.size()); }

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return &owner_->children_[static_cast<size_t>(index)]->transform_;
}

// Follows direct children one path part at a time, so "A/B" means child A, then its child B. The
// first sibling with a matching name is taken without backtracking: if it has no B, a second A is
// not tried. An empty path gives this transform, and one trailing slash is ignored.
Transform* Transform::Find(std::string_view name) const {
    const Transform* cur = this;
    while (!name.empty()) {
        size_t slash = name.find('/');
        std::string_view part = name.substr(0, slash);
        const Transform* next = nullptr;
        for (auto& c : cur->owner_->children_)
            if (c->name() == part) {
                next = &c->transform_;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        name = slash == std::string_view::npos ? std::string_view{} : name.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

// The ordered list that owns the object: its parent's children, or the scene's roots. An object
// without a parent must therefore have a scene.
static PooledList<SceneObject>& Siblings(SceneObject* o) {
    return o->parent() ? const_cast<PooledList<SceneObject>&>(o->parent()->children())
                       : const_cast<PooledList<SceneObject>&>(o->scene()->roots());
}

int Transform::GetSiblingIndex() const {
    auto& list = Siblings(owner_);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == owner_) return static_cast<int>(i);
    return -1;
}

void Transform::SetSiblingIndex(int index) {
    auto& list = Siblings(owner_);
    int cur = GetSiblingIndex();
    if (cur < 0) return;
    // The list holds at least this object here, so the upper bound is valid. With four siblings,
    // -5 becomes 0 and 99 becomes 3.
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    auto self = std::move(list[static_cast<size_t>(cur)]);
    list.erase(list.begin() + cur);
    // The index counts positions after the removal: moving A to 2 in A B C D leaves B C D, then
    // gives B C A D.
    list.insert(list.begin() + index, std::move(self));
    if (index != cur) NotifyChildrenChanged(owner_->parent_);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(Siblings(owner_).size()) - 1); }

// A transform counts as a child of itself, because the walk starts at its own object.
bool Transform::IsChildOf(const Transform& other) const {
    for (const SceneObject* o = owner_; o; o = o->parent_)
        if (o == other.owner_) return true;
    return false;
}

}  // namespace platform
