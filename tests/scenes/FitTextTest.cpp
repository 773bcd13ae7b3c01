// A label shrinks to stay inside its width as its text grows and takes its own size back after.
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/render/Font.h"
#include "platform/ui/UiText.h"
#include "scenes/FitText.h"

namespace {

using namespace platform;

// Puts texts of changing length through one label and checks the font size Fit leaves after each.
// The cases share the label and run in order: "" and "$99" come after two long texts, so they show
// the size returning to 68.
TEST(FitText, ShrinksLongTextIntoItsWidthAndGrowsBack) {
    World w;
    auto* label = w.CreateObject("Money")->AddComponent<UiText>();
    label->fontSize = 68;
    label->bold = true;
    scenes::FitText* fit = scenes::FitInto(*label, 270);
    const Font& font = Font::Get(true);
    struct Case {
        const char* text;
        bool shrinks;
    } cases[] = {{"$250", false}, {"$123456789", true}, {"$2147483647", true}, {"", false}, {"$99", false}};
    for (const Case& c : cases) {
        label->text = c.text;
        fit->Fit();
        if (c.shrinks) {
            EXPECT_LT(label->fontSize, 68.f) << c.text;
            // Width is measured only with a valid font, with half a unit of slack over 270.
            if (font.valid()) {
                EXPECT_LE(font.MeasureWidth(label->text, label->fontSize), 270.5f) << c.text;
            }
        } else {
            EXPECT_FLOAT_EQ(label->fontSize, 68.f) << c.text;
        }
    }
}

}  // namespace
