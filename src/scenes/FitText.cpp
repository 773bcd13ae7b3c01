/*
 * Measures a label's text and scales its font down in proportion when the line would be wider than
 * allowed.
 */
#include "scenes/FitText.h"

#include <algorithm>

#include "platform/render/Font.h"
#include "platform/ui/UiText.h"

namespace scenes {

void FitText::Fit() {
    platform::UiText* t = text.Get();
    if (!t) return;
    // Nothing is measured again while the text stays the same, though this runs each late frame.
    if (any_ && t->text == fitted_) return;
    any_ = true;
    fitted_ = t->text;
    if (fontSize <= 0) fontSize = t->fontSize;
    const platform::Font& font = platform::Font::Get(t->bold);
    // Without the font file, a bold digit's advance is about 0.7 of the size.
    const float width = font.valid() ? font.MeasureWidth(t->text, fontSize, t->richText)
                                     : 0.7f * fontSize * static_cast<float>(t->text.size());
    // At size 50, a text 400 wide with a maxWidth of 300 gets 50 * 300 / 400 = 37.5.
    t->fontSize = width > maxWidth && width > 0 ? std::max(1.f, fontSize * maxWidth / width) : fontSize;
}

FitText* FitInto(platform::UiText& label, float maxWidth) {
    auto* fit = label.sceneObject().AddComponent<FitText>();
    fit->text = &label;
    fit->maxWidth = maxWidth;
    return fit;
}

}  // namespace scenes
