// A number stepper for the developer tools: a title, a value, and + / - taps that step it by
// changeRatio within minValue..maxValue (a value set from code is not clamped until then).
#pragma once

#include <string>

#include "platform/ui/UiText.h"

namespace Game::Scripts::UI {

class EditorInputField : public platform::Behaviour {
public:
    std::string title;
    float value = 0;
    float changeRatio = 1;
    platform::Ref<platform::UiText> titleTxtMesh;
    platform::Ref<platform::UiText> valueTxtMesh;
    float minValue = 0;
    float maxValue = 1;

    void SetValue(float v);
    float GetValue() const { return value; }
    void OnIncreaseButtonTapped0();
    void OnDecreaseButtonTapped0();
    // Clamps the value without redrawing it.
    void Clamp();

protected:
    void OnFirstFrame() override;

private:
    void ShowValue();
};

}  // namespace Game::Scripts::UI
