// A field of any value type that holds either a constant or a shared variable V (a BaseVariable<T>).
#pragma once

#include <memory>
#include <utility>

namespace VorletGame::Events {

template <class T, class V>
class BaseReference {
public:
    bool useConstant = true;
    T constantValue{};
    std::shared_ptr<V> variable;

    BaseReference() = default;
    explicit BaseReference(T value) : constantValue(std::move(value)) {}

    // The variable is read afresh on each call; a missing variable reads as the constant.
    T Value() const { return useConstant || !variable ? constantValue : variable->Value(); }
    operator T() const { return Value(); }
};

}  // namespace VorletGame::Events
