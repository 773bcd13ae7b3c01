// Contact reports: the touching pairs read from Bullet after a step, diffed against the previous
// step, and delivered as trigger and collision reports to both sides' behaviours.
#include "platform/physics/internal/PhysicsWorldImpl.h"

namespace platform {
using namespace bullet;

// Reduces Bullet's manifolds to current: one Pair per touching collider pair, sorted by key,
// holding the deepest distance and the largest single-point impulse. DiffPairs merges this list
// against pairs, so both the order and the uniqueness are required.
void PhysicsWorld::Impl::CollectPairs() {
    // Only pairs with an awake side: those of two sleepers stand as they were (DiffPairs).
    current.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        // Bullet keeps a manifold while two bounding boxes overlap, so one without points is not a
        // contact. Past this check point 0 exists, which the branch below relies on.
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (!o0->isActive() && !o1->isActive()) continue;
        if (!o0->getCollisionShape()->isCompound() && !o1->getCollisionShape()->isCompound()) {
            // One collider on each side: every point belongs to the same pair.
            const int c0 = ColliderOf(o0, -1), c1 = ColliderOf(o1, -1);
            if (c0 < 0 || c1 < 0 || c0 == c1) continue;
            Pair& pr = current.emplace_back();
            // The smaller slot goes first, so slots 7 and 3 give the same key as 3 and 7,
            // whichever object Bullet made body 0.
            pr.key = Key(std::min(c0, c1), std::max(c0, c1));
            pr.a = std::min(c0, c1);
            pr.b = std::max(c0, c1);
            pr.minDistance = m->getContactPoint(0).getDistance();
            pr.impulse = m->getContactPoint(0).getAppliedImpulse();
            pr.manifold = m;
            for (int p = 1; p < points; ++p) {
                const btManifoldPoint& pt = m->getContactPoint(p);
                pr.minDistance = std::min(pr.minDistance, pt.getDistance());
                pr.impulse = std::max(pr.impulse, pt.getAppliedImpulse());
            }
            continue;
        }
        // With a compound shape, one manifold can mix points of several collider pairs. Only runs
        // of equal keys are folded here: points keyed 5, 5, 9, 5 leave entries 5, 9, 5, and the
        // sort and merge below reduce them to 5 and 9. Resetting last for each manifold keeps
        // current.back() within this manifold.
        uint64_t last = ~0ull;
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            const int c0 = ColliderOf(o0, pt.m_index0), c1 = ColliderOf(o1, pt.m_index1);
            if (c0 < 0 || c1 < 0 || c0 == c1) continue;
            const int a = std::min(c0, c1), b = std::max(c0, c1);
            const uint64_t key = Key(a, b);
            if (key == last) {
                current.back().minDistance = std::min(current.back().minDistance, pt.getDistance());
                current.back().impulse = std::max(current.back().impulse, pt.getAppliedImpulse());
                continue;
            }
            last = key;
            Pair pr;
            pr.key = key;
            pr.a = a;
            pr.b = b;
            pr.minDistance = pt.getDistance();
            pr.impulse = pt.getAppliedImpulse();
            pr.manifold = m;
            current.push_back(pr);
        }
    }
    std::sort(current.begin(), current.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
    // One entry per collider pair.
    size_t w = 0;
    // Compacts in place. w never passes r, so no unread entry is overwritten. A merged entry keeps
    // a single manifold, the one FillCollision will read.
    for (size_t r = 0; r < current.size(); ++r) {
        if (w > 0 && current[w - 1].key == current[r].key) {
            current[w - 1].minDistance = std::min(current[w - 1].minDistance, current[r].minDistance);
            current[w - 1].impulse = std::max(current[w - 1].impulse, current[r].impulse);
            continue;
        }
        current[w++] = current[r];
    }
    current.resize(w);
}

// Writes the collision as side a sees it; DeliverSide negates velocity, impulse and normals for
// side b. With a moving at 1 and b at -2 along x, relativeVelocity is -3 for a and 3 for b. It
// reads p.manifold, so it needs a pair fresh from CollectPairs, not one whose manifold was set to
// null.
void PhysicsWorld::Impl::FillCollision(ContactEvent& ev, const Pair& p) {
    const btVector3 va = VelocityOfCollider(p.a), vb = VelocityOfCollider(p.b);
    ev.relativeVelocity = Vec(vb - va);
    ev.impulse = Vector3{};
    ev.contactCount = 0;
    const btPersistentManifold* m = p.manifold;
    for (int i = 0; i < m->getNumContacts() && ev.contactCount < Collision::kMaxContacts; ++i) {
        const btManifoldPoint& pt = m->getContactPoint(i);
        const int c0 = ColliderOf(m->getBody0(), pt.m_index0), c1 = ColliderOf(m->getBody1(), pt.m_index1);
        // A compound's manifold also holds points of its other children. These are skipped and do
        // not use up one of the kMaxContacts places.
        if (std::min(c0, c1) != p.a || std::max(c0, c1) != p.b) continue;
        // Bullet's normal points from body 1 to body 0.
        const btVector3 n = c0 == p.a ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
        ContactPoint& cp = ev.contacts[static_cast<size_t>(ev.contactCount++)];
        cp.point = Vec((pt.m_positionWorldOnA + pt.m_positionWorldOnB) * 0.5f);
        cp.normal = Vec(n);
        cp.separation = pt.getDistance();
        ev.impulse += Vec(n * pt.getAppliedImpulse());
    }
}

// Merges two lists sorted by key, the previous pairs and current, into the new pairs, and queues
// the resulting events. A key only in pairs has ended or is asleep, one only in current is new,
// and one in both persists. Nothing is delivered here.
void PhysicsWorld::Impl::DiffPairs() {
    events.clear();
    if (current.empty()) {
        // Nothing awake touches: the pairs of two sleepers stay where they are, the rest end.
        size_t w = 0;
        for (size_t r = 0; r < pairs.size(); ++r) {
            Pair& p = pairs[r];
            // One awake side is enough to end the pair, since CollectPairs would have listed it if
            // it still had points. An exit is owed only if the enter was delivered.
            if (Awake(p.a) || Awake(p.b)) {
                if (p.trigger && p.notified) PushEvent(EventKind::TriggerExit, p);
                continue;
            }
            p.manifold = nullptr;
            if (p.trigger && p.notified) PushEvent(EventKind::TriggerStay, p);
            if (w != r) pairs[w] = p;
            ++w;
        }
        pairs.resize(w);
        return;
    }
    next.clear();
    size_t i = 0, k = 0;
    while (i < pairs.size() || k < current.size()) {
        if (k == current.size() || (i < pairs.size() && pairs[i].key < current[k].key)) {
            const Pair& gone = pairs[i++];
            if (!Awake(gone.a) && !Awake(gone.b)) {
                // Bullet leaves a manifold between two sleeping objects as it was: the pair stands.
                next.push_back(gone);
                next.back().manifold = nullptr;
                if (gone.trigger && gone.notified) PushEvent(EventKind::TriggerStay, gone);
                continue;
            }
            if (gone.trigger && gone.notified) PushEvent(EventKind::TriggerExit, gone);
        } else if (i == pairs.size() || current[k].key < pairs[i].key) {
            Pair fresh = current[k++];
            fresh.trigger = C(fresh.a).trigger || C(fresh.b).trigger;
            // A trigger needs real penetration, while a collision also counts within
            // kCollisionTouch or once an impulse was applied.
            const bool touching = fresh.trigger ? fresh.minDistance < 0.f
                                                : fresh.minDistance < kCollisionTouch || fresh.impulse > 0.f;
            // A pair that is near but not touching is not stored, so it is tested as new again
            // next step and can still enter then.
            if (!touching) continue;
            // Stays false until Deliver reports the enter. A pair that ends before that owes no
            // exit.
            fresh.notified = false;
            next.push_back(fresh);
            ContactEvent& ev =
                PushEvent(fresh.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, fresh);
            if (!fresh.trigger) FillCollision(ev, fresh);
        } else {
            // The touch test is not repeated for a known pair: it lasts as long as its manifold
            // has points. A trigger that entered at -0.01 and now stands at 0.005 stays, which
            // avoids flicker between enter and exit. Only the manifold is refreshed; minDistance
            // and impulse keep their values from the enter.
            Pair kept = pairs[i++];
            kept.manifold = current[k++].manifold;
            next.push_back(kept);
            // A trigger overlap whose enter was heard reports that it lasts, every step.
            if (kept.trigger && kept.notified) PushEvent(EventKind::TriggerStay, kept);
        }
    }
    pairs.swap(next);
}

// The returned reference points into events and is valid only until the next push.
PhysicsWorld::Impl::ContactEvent& PhysicsWorld::Impl::PushEvent(EventKind kind, const Pair& p) {
    events.emplace_back();
    ContactEvent& ev = events.back();
    ev.kind = kind;
    ev.key = p.key;
    ev.a = C(p.a).collider;
    ev.b = C(p.b).collider;
    return ev;
}

// Binary search, valid because DiffPairs builds pairs in key order and erasing keeps that order.
// The pointer dies with the next change to pairs.
PhysicsWorld::Impl::Pair* PhysicsWorld::Impl::FindPair(uint64_t key) {
    auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                               [](const Pair& p, uint64_t k) { return p.key < k; });
    return it != pairs.end() && it->key == key ? &*it : nullptr;
}

// Asked right before each call rather than when the snapshot is taken, because an earlier handler
// may have disabled or destroyed this behaviour.
bool PhysicsWorld::Impl::Receives(Behaviour* b) {
    return b && b->isActiveAndEnabled() && b->sceneObject().activeInHierarchy() &&
           !b->sceneObject().IsBeingDestroyed();
}

// Behaviours on the collider's object and on its body's object, snapshot as Refs.
void PhysicsWorld::Impl::SnapshotRecipients(Collider& self, std::vector<Ref<Behaviour>>& out) {
    out.clear();
    SceneObject& so = self.sceneObject();
    for (auto& b : so.behaviours()) out.emplace_back(b.get());
    // When the body sits on the collider's own object its behaviours are already listed, and
    // adding them again would call each one twice.
    if (Rigidbody* rb = BodyOfCollider(self.slot_); rb && &rb->sceneObject() != &so)
        for (auto& b : rb->sceneObject().behaviours()) out.emplace_back(b.get());
}

// Calls one side: self's recipients hear about other. Stops once either collider is gone.
void PhysicsWorld::Impl::DeliverSide(const Ref<Collider>& selfRef, const Ref<Collider>& otherRef,
                                     EventKind kind, const ContactEvent& ev, bool sideA) {
    Collider* self = selfRef.Get();
    Collider* other = otherRef.Get();
    if (!self || !other) return;
    Collision col;
    if (kind == EventKind::CollisionEnter) {
        col.collider = other;
        col.rigidbody = BodyOfCollider(other->slot_);
        col.sceneObject = &other->sceneObject();
        col.relativeVelocity = sideA ? ev.relativeVelocity : -ev.relativeVelocity;
        col.impulse = sideA ? ev.impulse : -ev.impulse;
        col.contactCount = ev.contactCount;
        for (int i = 0; i < ev.contactCount; ++i) {
            ContactPoint cp = ev.contacts[static_cast<size_t>(i)];
            if (!sideA) cp.normal = -cp.normal;
            cp.thisCollider = self;
            cp.otherCollider = other;
            col.contacts[static_cast<size_t>(i)] = cp;
        }
    }
    // Each nesting level has its own recipient list. If a handler at depth 0 triggers further
    // reports, they fill list 1 and leave list 0, still being walked, intact.
    const size_t d = deliverDepth;
    if (recipientPool.size() <= d) recipientPool.resize(d + 1);
    SnapshotRecipients(*self, recipientPool[d]);
    ++deliverDepth;
    // Restores the depth on every way out, including the early return in the loop.
    struct Depth {
        size_t& depth;
        ~Depth() { --depth; }
    } guard{deliverDepth};
    // Indexed afresh each time: a handler's own reports may grow the pool.
    for (size_t i = 0; i < recipientPool[d].size(); ++i) {
        Behaviour* b = recipientPool[d][i].Get();
        if (!Receives(b)) continue;
        // Both colliders are resolved again before every call, since the previous handler may have
        // destroyed either one.
        other = otherRef.Get();
        if (!other || !selfRef.Get()) return;
        switch (kind) {
            case EventKind::TriggerEnter:
                b->OnTriggerEnter(*other);
                break;
            case EventKind::TriggerExit:
                b->OnTriggerExit(*other);
                break;
            case EventKind::TriggerStay:
                b->OnTriggerStay(*other);
                break;
            case EventKind::CollisionEnter:
                b->OnCollisionEnter(col);
                break;
        }
    }
}

void PhysicsWorld::Impl::Deliver() {
    if (!broken.empty()) {
        // Swapped out first, so a joint added to broken by a handler waits for the next call
        // instead of changing the list being walked.
        breaking.swap(broken);
        for (auto& r : breaking)
            if (ConfigurableJoint* j = r.Get()) {
                j->OnBreak.Raise();
                // Resolved again because an OnBreak handler may already have destroyed the joint.
                if ((j = r.Get())) world.Destroy(j);
            }
        breaking.clear();
    }
    if (events.empty()) return;
    delivering.swap(events);
    for (const ContactEvent& ev : delivering) {
        if (!ev.a || !ev.b) continue;
        // DiffPairs has already dropped an ended pair, so looking it up would find nothing; exits
        // go out without that check.
        if (ev.kind == EventKind::TriggerExit) {
            DeliverSide(ev.a, ev.b, ev.kind, ev, true);
            DeliverSide(ev.b, ev.a, ev.kind, ev, false);
            continue;
        }
        // An enter whose pair was dropped meanwhile (a side removed) is not delivered.
        Pair* p = FindPair(ev.key);
        if (!p) continue;
        if (ev.kind == EventKind::TriggerStay && !p->notified) continue;
        // Set before the handlers run: they may erase pairs through EndPairsOf, after which p must
        // not be used. From here on the pair owes an exit.
        p->notified = true;
        DeliverSide(ev.a, ev.b, ev.kind, ev, true);
        DeliverSide(ev.b, ev.a, ev.kind, ev, false);
    }
    delivering.clear();
}

// A collider leaving the simulation ends its trigger overlaps now, while it still exists:
// its pairs go and the exits owed are queued for DeliverExits.
void PhysicsWorld::Impl::DeliverMoves() {
    if (moved.empty()) return;
    // Moves recorded while handlers run collect in the emptied list and wait for the next call.
    moving.swap(moved);
    for (auto& r : moving)
        if (Rigidbody* rb = r.Get(); rb && rb->isActiveAndEnabled()) rb->OnMoved.Raise();
    moving.clear();
}

// Drops every pair that involves slot and queues the exits owed in the list for the current
// exitDepth. DeliverExits must follow at the same depth, because another call here clears that
// list. With suppressExits set the pairs still go, but silently.
void PhysicsWorld::Impl::EndPairsOf(int slot) {
    if (exitPool.size() <= exitDepth) exitPool.resize(exitDepth + 1);
    auto& exits = exitPool[exitDepth];
    exits.clear();
    for (const Pair& p : pairs) {
        if (p.a != slot && p.b != slot) continue;
        if (!p.trigger || !p.notified || suppressExits) continue;
        exits.emplace_back();
        ContactEvent& ev = exits.back();
        ev.kind = EventKind::TriggerExit;
        ev.key = p.key;
        ev.a = C(p.a).collider;
        ev.b = C(p.b).collider;
    }
    // Erasing before any handler runs means Deliver no longer finds these pairs and skips their
    // pending enters and stays. The order of the rest is kept for FindPair.
    std::erase_if(pairs, [slot](const Pair& p) { return p.a == slot || p.b == slot; });
}

void PhysicsWorld::Impl::DeliverExits() {
    const size_t d = exitDepth;
    if (exitPool.size() <= d || exitPool[d].empty()) return;
    ++exitDepth;  // handlers that end more overlaps queue them one level down
    for (size_t i = 0; i < exitPool[d].size(); ++i) {
        // Copied, because a handler that ends more overlaps may grow exitPool and move its lists.
        const ContactEvent ev = exitPool[d][i];
        DeliverSide(ev.a, ev.b, ev.kind, ev, true);
        DeliverSide(ev.b, ev.a, ev.kind, ev, false);
    }
    exitPool[d].clear();
    --exitDepth;
}

}  // namespace platform
