// A shared float (a shared data asset): behaviours that hold the same variable see each other's changes.
#pragma once

namespace VorletGame::Events {

class FloatVariable {
public:
    float value = 0;

    void SetValue(float newValue) { value = newValue; }
    void SetValue(const FloatVariable& other) { value = other.value; }
    void ApplyChange(float amount) { value += amount; }
    void ApplyChange(const FloatVariable& amount) { value += amount.value; }
};

}  // namespace VorletGame::Events
