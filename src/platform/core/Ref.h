// Ref<T>: a handle to an engine object that reads as none once the object is destroyed.
// Hold Refs across frames; raw pointers live at most for one call.
#pragma once

#include <cstddef>
#include <type_traits>

#include "platform/core/Object.h"

namespace platform {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        if (p) {
            const Object* o = p;
            index_ = o->RefIndex();
            generation_ = o->RefGeneration();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const {
        Object* o = Object::Lookup(index_, generation_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    void Reset() { index_ = generation_ = 0; }

    // Same target, alive or not.
    bool operator==(const Ref& o) const { return index_ == o.index_ && generation_ == o.generation_; }
    bool operator==(const T* p) const { return Get() == p; }

    // Casts to a derived type; none when the target is of another type.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

private:
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace platform
