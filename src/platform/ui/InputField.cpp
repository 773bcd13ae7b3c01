// Text boxes: focus, typed text with validation and limits, Backspace, end of editing.
#include "platform/ui/InputField.h"

#include "platform/input/Input.h"
#include "platform/ui/UiText.h"

namespace platform {
namespace {

// Turns typed keys into an edited UTF-8 string while the field has focus. Selecting or clicking it
// gives focus; OnFrame then applies Backspace, passes the frame's typed text through Append and
// Accepts, refreshes the label, reports the change once, and looks at Enter last. Deselection,
// deactivation, Enter and loss of interactability meet in DeactivateInputField, where editing
// ends. The helpers step by whole characters, so neither the limit nor Backspace splits a
// well-formed one.
size_t CharLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;  // a stray continuation byte counts on its own
}

size_t CountChars(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); i += CharLength(static_cast<unsigned char>(s[i]))) ++n;
    return n;
}

// Walks back over continuation bytes (10xxxxxx) to the lead byte and cuts from there: with the
// bytes 61 C3 A9, both C3 and A9 go and 61 stays.
void PopChar(std::string& s) {
    if (s.empty()) return;
    size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    s.erase(i);
}

}  // namespace

void InputField::SetTextWithoutNotify(std::string text) {
    text_ = std::move(text);
    UpdateLabel();
}

void InputField::UpdateLabel() {
    if (UiText* t = textComponent.Get()) t->text = text_;
    if (UiText* p = placeholder.Get()) p->SetEnabled(text_.empty());
}

void InputField::OnActivate() {
    Selectable::OnActivate();
    UpdateLabel();
}

void InputField::OnDeactivate() {
    Selectable::OnDeactivate();
    DeactivateInputField();
}

void InputField::ActivateInputField() {
    if (IsInteractable()) focused_ = true;
}

// The flag is cleared before the report, so a listener that leads back here returns at once and
// the end of editing is not reported twice.
void InputField::DeactivateInputField() {
    if (!focused_) return;
    focused_ = false;
    // Torn down with its scene: the listeners may be gone already.
    if (!sceneObject().IsBeingDestroyed()) onEndEdit.Raise(text_);
}

void InputField::OnSelect() {
    Selectable::OnSelect();
    ActivateInputField();
}

void InputField::OnDeselect() {
    Selectable::OnDeselect();
    DeactivateInputField();
}

void InputField::OnPointerClick(PointerEventData&) {
    // Pressing selects and so focuses; a click after Enter focuses again.
    if (!focused_) ActivateInputField();
}

bool InputField::Accepts(std::string_view c) const {
    if (c.size() == 1 && (static_cast<unsigned char>(c[0]) < 0x20 || c[0] == 0x7F)) return false;
    if (contentType == ContentType::Standard) return true;
    if (c.size() != 1) return false;
    char ch = c[0];
    if (ch >= '0' && ch <= '9') return true;
    // text_ already holds what Append took earlier in the same call, so "1-2" typed into an empty
    // number field becomes "12": the minus is refused once the 1 is in.
    if (ch == '-') return text_.empty();
    if (ch == '.' && contentType == ContentType::DecimalNumber) return text_.find('.') == std::string::npos;
    return false;
}

bool InputField::Append(std::string_view typed) {
    bool changed = false;
    size_t count = CountChars(text_);
    for (size_t i = 0; i < typed.size();) {
        size_t n = CharLength(static_cast<unsigned char>(typed[i]));
        std::string_view c = typed.substr(i, n);
        i += n;
        // The limit only stops additions. Text set from code may already be longer and is not
        // trimmed.
        if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) break;
        if (!Accepts(c)) continue;
        text_ += c;
        ++count;
        changed = true;
    }
    return changed;
}

void InputField::OnFrame() {
    if (!focused_) return;
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    bool changed = false;
    if (Input::GetKeyDown("Backspace") && !text_.empty()) {
        PopChar(text_);
        changed = true;
    }
    std::string typed = Input::inputString();
    if (!typed.empty()) changed |= Append(typed);
    if (changed) {
        UpdateLabel();
        onValueChanged.Raise(text_);
    }
    if (Input::GetKeyDown("Return") || Input::GetKeyDown("Keypad Enter")) DeactivateInputField();
}

}  // namespace platform
