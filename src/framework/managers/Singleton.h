// Base of every manager: the first instance created registers itself, later ones remove their
// whole object at once, and asking before any exists finds one in the scene or makes one.
// A manager's own creation work goes in OnInstanceCreate, which only the kept instance gets: a
// removed duplicate must not touch its members after its object is gone.
#pragma once

#include <string>
#include <typeinfo>

#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace VorletGame::Utilities {

std::string SimpleTypeName(const std::type_info& type);

template <class T>
class Singleton : public platform::Behaviour {
public:
    bool dontDestroy = true;

    static T* Instance() {
        if (T* live = _instance.Get()) return live;
        platform::World* world = platform::World::Current();
        if (!world) return nullptr;
        if (T* found = world->FindObjectOfType<T>()) {
            _instance = found;
            return found;
        }
        platform::SceneObject* obj = world->CreateObject(SimpleTypeName(typeid(T)));
        T* made = obj->AddComponent<T>();  // its creation handler registers it
        _instance = made;
        return made;
    }
    // The registered instance without finding or making one.
    static T* Existing() { return _instance.Get(); }

protected:
    void OnCreate() final {
        if (_instance && _instance.Get() != static_cast<T*>(this)) {
            world().DestroyNow(&sceneObject());
            return;
        }
        _instance = static_cast<T*>(this);
        if (dontDestroy) world().DontDestroyOnLoad(&sceneObject());
        OnInstanceCreate();
    }
    // Creation work of the kept instance, once it is registered.
    virtual void OnInstanceCreate() {}

private:
    static inline platform::Ref<T> _instance;
};

}  // namespace VorletGame::Utilities
