/*
 * Keeps a slider, a text box and one stored number in step. Each change goes through SetFields,
 * which writes both widgets without notifying them, so an edit in one does not come back as an
 * edit from the other; the player's handlers then raise the event. Edited settings take another
 * path: OnValidate schedules OnMyValidate, which applies what differs from the remembered values.
 */
#include "ui/RangeInputField.h"

#include <charconv>
#include <cmath>

#include "framework/utilities/TextConversion.h"

namespace Game::Scripts::UI {
namespace {

constexpr float kSame = 0.0000001f;

bool ParseNumber(std::string_view text, float& out) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // from_chars takes a leading minus but no plus, so " +2.5 " has to become "2.5" first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    float v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be used up, so "1.5x" and "1,5" are refused; "inf" parses but fails the
    // finite check.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace

RangeInputField::RangeInputField() {
    // Published under the name that OnValidate passes to Invoke.
    PublishMethod("OnMyValidate", [this] { OnMyValidate(); });
}

void RangeInputField::OnFirstFrame() {
    _title = title;
    _initialValue = initialValue;
    _sliderMinValue = sliderMinValue;
    _sliderMaxValue = sliderMaxValue;
    SetFields(initialValue);
}

void RangeInputField::SetFields(float v) {
    _initialValue = v;
    _value = v;
    if (auto* s = slider.Get()) s->SetValueWithoutNotify(v);
    if (auto* f = inputField.Get())
        f->SetTextWithoutNotify(VorletGame::Utilities::Extensions::TextConversion::Of(v));
}

void RangeInputField::OnSliderChanged(float v) {
    SetFields(v);
    onRangeInputFieldChanged.Raise(this);
}

void RangeInputField::OnInputFieldChanged(const std::string& text) {
    float v = 0;
    if (!ParseNumber(text, v)) return;
    SetFields(v);
    onRangeInputFieldChanged.Raise(this);
}

void RangeInputField::OnResetButtonClick() {
    SetFields(initialValue);
    onRangeInputFieldChanged.Raise(this);
}

void RangeInputField::OnValidate() { Invoke("OnMyValidate", 0.1f); }

void RangeInputField::OnMyValidate() {
    if (title != _title) {
        _title = title;
        if (auto* t = titleText.Get()) t->text = title;
    }
    if (std::fabs(_initialValue - initialValue) > kSame) SetFields(initialValue);
    if (std::fabs(_sliderMinValue - sliderMinValue) > kSame) {
        _sliderMinValue = sliderMinValue;
        if (auto* s = slider.Get()) s->SetMinValue(sliderMinValue);
    }
    if (std::fabs(_sliderMaxValue - sliderMaxValue) > kSame) {
        _sliderMaxValue = sliderMaxValue;
        if (auto* s = slider.Get()) s->SetMaxValue(sliderMaxValue);
    }
}

}  // namespace Game::Scripts::UI
