// Greedy line breaking at spaces and newlines, then per-line alignment and glyph quads.
#include "platform/render/TextLayout.h"

#include <algorithm>

#include "platform/render/TextScanner.h"

namespace platform {

// Turns a string into positioned glyph quads in passes over shared member buffers. The scanner
// fills items_ with code points and colours, the breaking loop stores pen positions in them and
// records lines_ as index ranges, and the last pass adds alignment and emits quads_. An invalid
// font, or a size of zero or less, returns early with no lines, no quads and a zero-size block at
// the rect's corner.
void TextLayout::Build(const Font& font, std::string_view text, float size, PixelRect rect, TextAlign align,
                       Color color, bool richText, bool wrap) {
    items_.clear();
    lines_.clear();
    quads_.clear();
    bounds_ = {rect.x, rect.y, 0, 0};
    if (!font.valid() || size <= 0) return;

    TextScanner scan(text, richText, color);
    uint32_t cp = 0;
    while (scan.Next(cp)) items_.push_back({cp, scan.color(), 0});

    // Lines: pen positions restart at each line; a too-long line breaks at its last space.
    bool canWrap = wrap && rect.width > 0;
    // SIZE_MAX means the current line has no space to break at, so a word wider than the rect runs
    // past its edge instead of being split.
    size_t lineBegin = 0, lastSpace = SIZE_MAX;
    float pen = 0;
    uint32_t prev = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        Item& it = items_[i];
        if (it.cp == '\n') {
            lines_.push_back({lineBegin, i, pen});
            lineBegin = i + 1;
            lastSpace = SIZE_MAX;
            pen = 0;
            prev = 0;
            continue;
        }
        if (prev) pen += font.Kerning(prev, it.cp, size);
        it.x = pen;
        pen += font.Advance(it.cp, size);
        prev = it.cp;
        if (it.cp == ' ') {
            lastSpace = i;
        } else if (canWrap && pen > rect.width && lastSpace != SIZE_MAX && lastSpace > lineBegin) {
            // The breaking space belongs to neither line. With width 50, a space at x 30 and the
            // next word at 40, a pen of 55 triggers the break: the word shifts by 40 to start at 0
            // and the pen becomes 15.
            lines_.push_back({lineBegin, lastSpace, items_[lastSpace].x});
            lineBegin = lastSpace + 1;
            float shift = items_[lineBegin].x;
            for (size_t k = lineBegin; k <= i; ++k) items_[k].x -= shift;
            pen -= shift;
            lastSpace = SIZE_MAX;
        }
    }
    // Runs for empty text too, so at least one line exists here and size() - 1 below cannot wrap
    // around.
    lines_.push_back({lineBegin, items_.size(), pen});
    // Trailing spaces do not count towards alignment.
    for (Line& l : lines_) {
        size_t e = l.end;
        while (e > l.begin && items_[e - 1].cp == ' ') --e;
        l.width = e > l.begin ? items_[e - 1].x + font.Advance(items_[e - 1].cp, size) : 0;
    }

    // The enum runs row by row, three columns each: Lower is 7, which gives column 1 and row 2.
    int col = static_cast<int>(align) % 3, row = static_cast<int>(align) / 3;
    float lineHeight = font.LineHeight(size);
    float blockHeight =
        lineHeight * static_cast<float>(lines_.size() - 1) + font.Ascent(size) + font.Descent(size);
    float top = row == 0   ? rect.y
                : row == 1 ? rect.y + (rect.height - blockHeight) * 0.5f
                           : rect.y + rect.height - blockHeight;
    float scale = size / Font::kBasePixels;
    float widest = 0;
    for (size_t li = 0; li < lines_.size(); ++li) {
        const Line& l = lines_[li];
        widest = std::max(widest, l.width);
        float left = col == 0   ? rect.x
                     : col == 1 ? rect.x + (rect.width - l.width) * 0.5f
                                : rect.x + rect.width - l.width;
        float baseline = top + font.Ascent(size) + lineHeight * static_cast<float>(li);
        for (size_t i = l.begin; i < l.end; ++i) {
            const Item& it = items_[i];
            const Glyph& g = font.GetGlyph(it.cp);
            // A skipped glyph leaves a gap, because its advance is already in the later pen
            // positions.
            if (!g.visible || it.color.a <= 0) continue;
            float x = left + it.x;
            quads_.push_back({x + g.x0 * scale, baseline + g.y0 * scale, x + g.x1 * scale,
                              baseline + g.y1 * scale, g.u0, g.v0, g.u1, g.v1, it.color});
        }
    }
    float blockLeft = col == 0   ? rect.x
                      : col == 1 ? rect.x + (rect.width - widest) * 0.5f
                                 : rect.x + rect.width - widest;
    bounds_ = {blockLeft, top, widest, blockHeight};
}

}  // namespace platform
