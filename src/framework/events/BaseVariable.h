// A shared value of any type (a shared data asset). Adding is left to subclasses whose type can be added.
#pragma once

#include <utility>

namespace VorletGame::Events {

template <class T>
class BaseVariable {
public:
    T value{};

    virtual ~BaseVariable() = default;

    const T& Value() const { return value; }
    void SetValue(T newValue) { value = std::move(newValue); }
    void SetValue(const BaseVariable& other) { value = other.value; }
    virtual void ApplyChange(const T& /*amount*/) {}
    virtual void ApplyChange(const BaseVariable& /*amount*/) {}
};

}  // namespace VorletGame::Events
