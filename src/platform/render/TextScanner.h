// Walks UTF-8 text one code point at a time, applying <color=#RRGGBB>..</color> tags when the
// text is rich; shared by measuring and layout so that both skip the same tags.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/math/Color.h"

namespace platform {

class TextScanner {
public:
    TextScanner(std::string_view text, bool richText, Color baseColor = Color::White());

    // The next code point (invalid bytes read as U+FFFD); false at the end.
    bool Next(uint32_t& codepoint);
    // The colour in effect for the code point Next returned last.
    Color color() const { return stack_[depth_]; }

    static uint32_t DecodeUtf8(std::string_view text, size_t& pos);

private:
    bool TryTag();

    std::string_view text_;
    size_t pos_ = 0;
    bool rich_;
    static constexpr int kMaxDepth = 8;
    Color stack_[kMaxDepth + 1];
    int depth_ = 0;
};

}  // namespace platform
