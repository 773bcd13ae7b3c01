// A one-line text box: focused by pressing it; while focused it takes the typed text, Backspace
// and Enter; it ends editing on Enter or when the focus moves away.
#pragma once

#include <string>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"

namespace platform {

class UiText;

// Typing appends at the end (there is no caret to move). Characters the content type refuses
// and those beyond characterLimit (counted in UTF-8 characters, 0 for none) are dropped.
// onValueChanged reports each edit by the player; setting the text from code does not report.
// Losing focus because the field is being destroyed ends editing without a report.
class InputField : public Selectable, public IPointerClickHandler {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber };

    Ref<UiText> textComponent;  // shows the text
    Ref<UiText> placeholder;    // shown while the text is empty
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    void SetText(std::string text) { SetTextWithoutNotify(std::move(text)); }
    void SetTextWithoutNotify(std::string text);
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    void OnSelect() override;
    void OnDeselect() override;
    void OnPointerClick(PointerEventData& e) override;
    void OnFrame() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    bool Accepts(std::string_view character) const;
    bool Append(std::string_view typed);
    void UpdateLabel();

    std::string text_;
    bool focused_ = false;
};

}  // namespace platform
