// Null-safe callback triggering and component look-ups with callbacks, on a scene object.
#pragma once

#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "framework/utilities/TextConversion.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace VorletGame::Utilities::Extensions {

class SceneObjectExtensions {
public:
    // Runs evt; an absent one is reported, not fatal.
    static void Trigger(platform::SceneObject& self, platform::Event<>* evt);
    template <class T>
    static void Trigger(platform::SceneObject& self, platform::Event<T>* evt, std::type_identity_t<T> data) {
        if (evt) {
            evt->Raise(std::move(data));
            return;
        }
        platform::Log::Warning("Tried to invoke a null LumoEvent on " + self.name() + " with type '" +
                               TextConversion::FullTypeName(typeid(T)) +
                               "' with the follwing payload: " + TextConversion::Of(data));
    }

    // The first T on self, handed to callback first when there is one.
    template <class T, class F>
    static T* GetComponent(platform::SceneObject& self, F&& callback) {
        T* component = self.GetComponent<T>();
        if (component) std::forward<F>(callback)(*component);
        return component;
    }
    // As above; when there is none, failure runs and the result is none.
    template <class T, class S, class F>
    static T* GetComponent(platform::SceneObject& self, S&& success, F&& failure) {
        T* component = self.GetComponent<T>();
        if (component)
            std::forward<S>(success)(*component);
        else
            std::forward<F>(failure)();
        return component;
    }

    // The first T on self; a missing one logs an error and gives none.
    template <class T>
    static T* GetComponentRequired(platform::SceneObject& self) {
        T* component = self.GetComponent<T>();
        if (!component) ReportMissing(self, typeid(T));
        return component;
    }
    template <class T, class F>
    static T* GetComponentRequired(platform::SceneObject& self, F&& callback) {
        T* component = GetComponentRequired<T>(self);
        if (component) std::forward<F>(callback)(*component);
        return component;
    }

private:
    static void ReportMissing(const platform::SceneObject& self, const std::type_info& type);
};

}  // namespace VorletGame::Utilities::Extensions
