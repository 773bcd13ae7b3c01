// A float field that holds either a constant or a shared FloatVariable, chosen by useConstant.
#pragma once

#include <memory>

#include "framework/events/FloatVariable.h"

namespace VorletGame::Events {

class FloatReference {
public:
    bool useConstant = true;
    float constantValue = 0;
    std::shared_ptr<FloatVariable> variable;

    FloatReference() = default;
    explicit FloatReference(float value) : constantValue(value) {}

    // The variable is read afresh on each call. A reference switched to a variable that was never
    // wired reads its constant rather than nothing.
    float Value() const { return useConstant || !variable ? constantValue : variable->value; }
    operator float() const { return Value(); }
};

}  // namespace VorletGame::Events
