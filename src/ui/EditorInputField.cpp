/*
 * Steps a number and shows it as text. A tap changes the value, clamps it and then redraws, in
 * that order, so the text shows the limited value.
 */
#include "ui/EditorInputField.h"

#include "framework/utilities/TextConversion.h"

namespace Game::Scripts::UI {

void EditorInputField::OnFirstFrame() {
    if (auto* t = titleTxtMesh.Get()) t->text = title;
    ShowValue();
}

void EditorInputField::ShowValue() {
    if (auto* t = valueTxtMesh.Get()) t->text = VorletGame::Utilities::Extensions::TextConversion::Of(value);
}

void EditorInputField::SetValue(float v) {
    value = v;
    ShowValue();
}

// With the default step of 1 and range 0..1, a tap up from 0.4 gives 1.4, cut back to 1.
void EditorInputField::Clamp() {
    if (value < minValue)
        value = minValue;
    else if (value > maxValue)
        value = maxValue;
}

void EditorInputField::OnIncreaseButtonTapped0() {
    value += changeRatio;
    Clamp();
    ShowValue();
}

void EditorInputField::OnDecreaseButtonTapped0() {
    value -= changeRatio;
    Clamp();
    ShowValue();
}

}  // namespace Game::Scripts::UI
