// UTF-8 decoding and the colour tags of rich text.
#include "platform/render/TextScanner.h"

#include <cctype>

namespace platform {
namespace {

// Reads text one code point at a time: Next lets TryTag consume colour tags when the text is rich,
// and otherwise decodes UTF-8 at pos_. Tags push and pop a small colour stack whose entry 0 is the
// base colour. A tag that does not parse is not consumed, so its '<' comes out as ordinary text.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseColor(std::string_view v, Color& out) {
    // The size check keeps a lone quote, which is both front and back, from making size() - 2 wrap
    // around.
    if (!v.empty() && v.front() == '"' && v.back() == '"' && v.size() >= 2) v = v.substr(1, v.size() - 2);
    if (!v.empty() && v[0] == '#') {
        v.remove_prefix(1);
        if (v.size() != 6 && v.size() != 8) return false;
        uint32_t x = 0;
        for (char c : v) {
            int d = HexDigit(c);
            if (d < 0) return false;
            x = x * 16 + static_cast<uint32_t>(d);
        }
        out = Color::Hex(x, v.size() == 8);
        return true;
    }
    struct Named {
        std::string_view name;
        uint32_t rgb;
    } static constexpr names[] = {{"white", 0xFFFFFF},  {"black", 0x000000}, {"red", 0xFF0000},
                                  {"green", 0x00FF00},  {"blue", 0x0000FF},  {"yellow", 0xFFEB04},
                                  {"orange", 0xFFA500}, {"grey", 0x808080},  {"gray", 0x808080}};
    for (auto& n : names)
        if (n.name == v) {
            out = Color::Hex(n.rgb);
            return true;
        }
    return false;
}

}  // namespace

TextScanner::TextScanner(std::string_view text, bool richText, Color baseColor)
    : text_(text), rich_(richText) {
    stack_[0] = baseColor;
}

uint32_t TextScanner::DecodeUtf8(std::string_view s, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char c = byte(pos);
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra == 0) {
        ++pos;
        return c;
    }
    // A stray or cut-off lead byte consumes one byte only, so decoding picks up again at the very
    // next byte.
    if (extra < 0 || pos + static_cast<size_t>(extra) >= s.size()) {
        ++pos;
        return 0xFFFD;
    }
    // The mask keeps the payload bits of the lead byte. For E2 82 AC, extra is 2 and the mask
    // 0x0F, so cp goes from 2 to 0x82 to 0x20AC.
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char d = byte(pos + k);
        if ((d & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (d & 0x3F);
    }
    pos += extra + 1;
    return cp;
}

// A colour tag at pos_ is consumed whole; anything else stays literal text.
bool TextScanner::TryTag() {
    std::string_view rest = text_.substr(pos_);
    size_t close = rest.find('>');
    if (close == std::string_view::npos) return false;
    std::string_view tag = rest.substr(1, close - 1);
    if (tag == "/color") {
        // A surplus closing tag is swallowed without effect, so the base colour is never popped.
        if (depth_ > 0) --depth_;
        pos_ += close + 1;
        return true;
    }
    constexpr std::string_view open = "color=";
    if (tag.substr(0, open.size()) == open) {
        Color c;
        if (!ParseColor(tag.substr(open.size()), c)) return false;
        c.a *= stack_[0].a;  // a fading text fades its coloured words too
        // At the depth limit a further tag overwrites the top entry, which keeps the index inside
        // the array.
        if (depth_ < kMaxDepth) ++depth_;
        stack_[depth_] = c;
        pos_ += close + 1;
        return true;
    }
    return false;
}

bool TextScanner::Next(uint32_t& codepoint) {
    while (pos_ < text_.size()) {
        // TryTag has moved pos_, so the loop checks for the end and for another tag directly
        // behind it.
        if (rich_ && text_[pos_] == '<' && TryTag()) continue;
        codepoint = DecodeUtf8(text_, pos_);
        return true;
    }
    return false;
}

}  // namespace platform
