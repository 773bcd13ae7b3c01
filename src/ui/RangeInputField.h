// A slider with a text box and a reset button for the developer tools: the slider, the box and
// reset all set one value and report it; a typed number is kept even beyond the slider's bounds.
#pragma once

#include <string>

#include "platform/core/Event.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiText.h"

namespace Game::Scripts::UI {

class RangeInputField : public platform::Behaviour {
public:
    platform::Ref<platform::UiText> titleText;
    platform::Ref<platform::Slider> slider;
    platform::Ref<platform::InputField> inputField;
    platform::Ref<platform::Button> resetButton;
    std::string title;
    float initialValue = 0;
    float sliderMinValue = 0;
    float sliderMaxValue = 1;
    // Raised after every change the player makes.
    platform::Event<RangeInputField*> onRangeInputFieldChanged;

    RangeInputField();

    float Value() const { return _value; }

    void OnSliderChanged(float v);
    // A text that is not a finite number (point as decimal separator) changes nothing.
    void OnInputFieldChanged(const std::string& text);
    void OnResetButtonClick();
    // Call after editing title, initialValue or the bounds: they are applied 0.1 s later.
    void OnValidate();

protected:
    void OnFirstFrame() override;

private:
    void SetFields(float v);
    void OnMyValidate();

    std::string _title;
    float _initialValue = 0;
    float _sliderMinValue = 0;
    float _sliderMaxValue = 1;
    float _value = 0;
};

}  // namespace Game::Scripts::UI
