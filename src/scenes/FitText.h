// A label that shrinks to stay inside its width when its text grows (a balance of nine digits, a
// late upgrade's price) and goes back to its own size when the text is short again.
#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace platform {
class UiText;
}

namespace scenes {

class FitText : public platform::Behaviour {
public:
    platform::Ref<platform::UiText> text;
    float fontSize = 0;  // the label's own size; 0: taken from the label at its first fit
    float maxWidth = 0;  // canvas units the text may span

    void Fit();

protected:
    void OnLateFrame() override { Fit(); }

private:
    std::string fitted_;  // the text last fitted
    bool any_ = false;
};

// Fits the label into maxWidth, from now on.
FitText* FitInto(platform::UiText& label, float maxWidth);

}  // namespace scenes
