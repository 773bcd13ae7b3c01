// Small scene builders for the physics tests: worlds whose frames are one physics step, static
// ground, dynamic shapes and a probe that logs contact reports.
#pragma once

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace test {

using namespace platform;

// One frame is one fixed step of 0.02 s.
inline WorldOptions StepFrames() {
    WorldOptions o;
    o.fixedFrameTime = 0.02f;
    return o;
}

// A static slab whose top face is at y = top.
inline SceneObject* Ground(World& w, float top = 0.f, int layer = 0) {
    SceneObject* g = w.CreateObject("ground");
    g->SetLayer(layer);
    g->transform().SetPosition({0, top - 0.5f, 0});
    g->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
    return g;
}

inline SceneObject* Ball(World& w, const std::string& name, Vector3 at, float radius = 0.5f, int layer = 0) {
    SceneObject* o = w.CreateObject(name);
    o->SetLayer(layer);
    o->transform().SetPosition(at);
    o->AddComponent<SphereCollider>()->SetRadius(radius);
    o->AddComponent<Rigidbody>();
    return o;
}

inline SceneObject* Crate(World& w, const std::string& name, Vector3 at, Vector3 size, bool dynamic) {
    SceneObject* o = w.CreateObject(name);
    o->transform().SetPosition(at);
    o->AddComponent<BoxCollider>()->SetSize(size);
    if (dynamic) o->AddComponent<Rigidbody>();
    return o;
}

inline Rigidbody* Body(SceneObject* o) { return o->GetComponent<Rigidbody>(); }

// Logs "<object> <event> <other object>" for every report it hears.
struct ContactProbe : Behaviour {
    std::vector<std::string>* log = nullptr;
    std::vector<Collision> collisions;

    void Note(const char* what, const Collider& other) {
        if (log) log->push_back(name() + " " + what + " " + other.name());
    }
    void OnTriggerEnter(Collider& other) override { Note("enter", other); }
    void OnTriggerExit(Collider& other) override { Note("exit", other); }
    void OnCollisionEnter(const Collision& c) override {
        Note("hit", *c.collider);
        collisions.push_back(c);
    }
};

inline ContactProbe* Probe(SceneObject* o, std::vector<std::string>& log) {
    auto* p = o->AddComponent<ContactProbe>();
    p->log = &log;
    return p;
}

}  // namespace test
