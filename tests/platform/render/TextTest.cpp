// Fonts and text layout without GL: measuring, rich-text colours, alignment, wrapping, and a
// missing font failing soft.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/render/Font.h"
#include "platform/render/TextLayout.h"
#include "platform/render/TextScanner.h"

using namespace platform;

namespace {

// The checks compare widths with one another and keep the absolute bounds loose (60 to 200 pixels
// at size 20), so they don't depend on the exact metrics of the installed font.
TEST(Font, MeasuresLinearlyAndSkipsRichTextTags) {
    const Font& f = Font::Regular();
    ASSERT_TRUE(f.valid()) << "DejaVu Sans is missing: install fonts-dejavu-core";
    float w = f.MeasureWidth("Coins 1234", 20);
    EXPECT_GT(w, 60);
    EXPECT_LT(w, 200);
    EXPECT_NEAR(f.MeasureWidth("Coins 1234", 40), 2 * w, 1e-3);
    // The last argument switches tag parsing on. With it the markup adds no width and the result
    // equals that of the bare text; without it, on the next line, the tag's own characters are
    // measured too.
    EXPECT_NEAR(f.MeasureWidth("<color=#FF0000>Coins</color> 1234", 20, true), w, 1e-3);
    EXPECT_GT(f.MeasureWidth("<color=#FF0000>Coins</color> 1234", 20, false), w);
    EXPECT_NEAR(f.MeasureWidth("ab\nCoins 1234\nx", 20), w, 1e-3);  // the widest line
    EXPECT_GT(Font::Bold().MeasureWidth("Coins 1234", 20), w);
    // Ascent and descent together make up exactly the font size, so a line of size 50 is 50 pixels
    // high. The alignment test relies on the same sum for its block height.
    EXPECT_NEAR(f.Ascent(50) + f.Descent(50), 50, 1e-3);
    // Latin-1 letters have glyphs of their own.
    EXPECT_TRUE(f.HasGlyph(0xE9));
    EXPECT_TRUE(f.GetGlyph(0xE9).visible);
    // Different texture coordinates show that é has its own place in the atlas and does not borrow
    // the plain e.
    EXPECT_NE(f.GetGlyph(0xE9).u0, f.GetGlyph('e').u0);
}

TEST(TextScanner, DecodesUtf8AndAppliesNestedColours) {
    // The base colour has alpha 0.5, and the expected rows keep that alpha inside the tags: a tag
    // replaces only the RGB part. Each closing tag returns to the enclosing colour, so c is red
    // again and d is white. The unsupported <b> comes out as three ordinary characters.
    TextScanner s("a<color=#FF0000>b<color=yellow>\xC3\xA9</color>c</color>d<b>", true, Color(1, 1, 1, 0.5f));
    struct Want {
        uint32_t cp;
        Color color;
    } want[] = {{'a', {1, 1, 1, 0.5f}}, {'b', {1, 0, 0, 0.5f}}, {0xE9, Color::Hex(0xFFEB04).WithAlpha(0.5f)},
                {'c', {1, 0, 0, 0.5f}}, {'d', {1, 1, 1, 0.5f}}, {'<', {1, 1, 1, 0.5f}},
                {'b', {1, 1, 1, 0.5f}}, {'>', {1, 1, 1, 0.5f}}};
    uint32_t cp = 0;
    for (const Want& w : want) {
        ASSERT_TRUE(s.Next(cp));
        EXPECT_EQ(cp, w.cp);
        EXPECT_EQ(s.color(), w.color) << "at U+" << std::hex << w.cp;
    }
    EXPECT_FALSE(s.Next(cp));
    TextScanner plain("<color=#FF0000>", false);
    int n = 0;
    while (plain.Next(cp)) ++n;
    // With rich text off, the tag is plain text, and each of its 15 characters is returned.
    EXPECT_EQ(n, 15);
}

TEST(TextLayout, AlignsInsideTheRectAndWrapsAtSpaces) {
    const Font& f = Font::Bold();
    ASSERT_TRUE(f.valid());
    TextLayout layout;
    PixelRect rect{100, 50, 300, 80};
    struct Case {
        TextAlign align;
        float left, top;  // expected block corner
    };
    float w = f.MeasureWidth("LEVEL 3", 24), h = f.Ascent(24) + f.Descent(24);
    // Layout coordinates run downwards from the top left. The rect spans x 100 to 400 and y 50 to
    // 130, so a LowerRight block starts at 400 - w and 130 - h, while Center halves the space left
    // over on each axis.
    Case cases[] = {{TextAlign::UpperLeft, 100, 50},
                    {TextAlign::Center, 100 + (300 - w) / 2, 50 + (80 - h) / 2},
                    {TextAlign::LowerRight, 400 - w, 130 - h}};
    for (const Case& c : cases) {
        layout.Build(f, "LEVEL 3", 24, rect, c.align, Color::White(), false);
        EXPECT_EQ(layout.quads().size(), 6u);  // the space has no quad
        EXPECT_NEAR(layout.bounds().x, c.left, 0.01);
        EXPECT_NEAR(layout.bounds().y, c.top, 0.01);
        for (const GlyphQuad& q : layout.quads()) {
            EXPECT_GE(q.x0, c.left - 8);  // glyph boxes carry the distance-field padding
            EXPECT_LE(q.x1, c.left + w + 8);
        }
    }
    layout.Build(f, "tap to collect your coins", 24, {0, 0, 120, 200}, TextAlign::UpperLeft, Color::White(),
                 false);
    EXPECT_GE(layout.lineCount(), 3);
    EXPECT_LE(layout.bounds().width, 120);
    // A word wider than the rect stays whole on one line and overflows, because lines break only
    // at spaces.
    layout.Build(f, "unbreakable_long_word", 24, {0, 0, 50, 200}, TextAlign::UpperLeft, Color::White(),
                 false);
    EXPECT_EQ(layout.lineCount(), 1);
}

TEST(TextLayout, RichTextColoursEachGlyph) {
    TextLayout layout;
    // Even a rect of zero size gets all four glyphs: the rect positions text but does not clip it.
    layout.Build(Font::Regular(), "x<color=#00FF00>yy</color>z", 30, {0, 0, 0, 0}, TextAlign::UpperLeft,
                 Color(0, 0, 1, 1), true);
    ASSERT_EQ(layout.quads().size(), 4u);
    EXPECT_EQ(layout.quads()[0].color, Color(0, 0, 1, 1));
    EXPECT_EQ(layout.quads()[1].color, Color(0, 1, 0, 1));
    EXPECT_EQ(layout.quads()[2].color, Color(0, 1, 0, 1));
    EXPECT_EQ(layout.quads()[3].color, Color(0, 0, 1, 1));
}

TEST(Font, AMissingFileLogsOneClearLineAndDrawsNothing) {
    // The capture has to exist before the font is constructed, since loading is what writes the
    // message.
    LogCapture log;
    Font missing("/nonexistent/NoSuchFont.ttf");
    EXPECT_FALSE(missing.valid());
    EXPECT_EQ(log.Count("/nonexistent/NoSuchFont.ttf"), 1);
    EXPECT_EQ(missing.MeasureWidth("hello", 20), 0);
    EXPECT_FALSE(missing.GetGlyph('h').visible);
    TextLayout layout;
    layout.Build(missing, "hello", 20, {0, 0, 100, 100}, TextAlign::Center, Color::White(), false);
    EXPECT_TRUE(layout.quads().empty());
    // Still one message after measuring, a glyph lookup and a layout: the failure is reported at
    // load and not repeated on each use.
    EXPECT_EQ(log.Count("/nonexistent/NoSuchFont.ttf"), 1);
}

}  // namespace
