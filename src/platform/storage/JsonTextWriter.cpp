#include "platform/storage/JsonTextWriter.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace platform {

JsonTextWriter::JsonTextWriter(std::string& out, int indent) : out_(out), indent_(indent) { out_.clear(); }

void JsonTextWriter::NewLine(int depth) {
    if (indent_ < 0) return;
    out_.push_back('\n');
    out_.append(static_cast<size_t>(depth * indent_), ' ');
}

void JsonTextWriter::BeforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (depth_ == 0) return;
    if (Count(depth_ - 1)++ > 0) out_.push_back(',');
    NewLine(depth_);
}

void JsonTextWriter::Open(char c) {
    BeforeValue();
    out_.push_back(c);
    if (depth_ >= kMaxDepth) exact_ = false;  // the levels past the last share its count
    Count(depth_++) = 0;
}

void JsonTextWriter::Close(char c) {
    if (depth_ > 0 && Count(--depth_) > 0) NewLine(depth_);
    out_.push_back(c);
}

void JsonTextWriter::Key(std::string_view name) {
    BeforeValue();
    Quoted(name);
    out_.push_back(':');
    if (indent_ >= 0) out_.push_back(' ');
    afterKey_ = true;
}

void JsonTextWriter::Int(std::int64_t v) {
    BeforeValue();
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, r.ptr);
}

namespace {

// The tree printer's own routine, so that both give the same digits; JSON has no NaN or infinity.
template <class T>
void AppendNumber(std::string& out, T v) {
    if (!std::isfinite(v)) {
        out.append("null");
        return;
    }
    std::array<char, 64> buf;
    char* end = nlohmann::detail::to_chars(buf.data(), buf.data() + buf.size(), v);
    out.append(buf.data(), end);
}

}  // namespace

void JsonTextWriter::Float(float v) {
    BeforeValue();
    AppendNumber(out_, v);
}

void JsonTextWriter::Double(double v) {
    BeforeValue();
    AppendNumber(out_, v);
}

void JsonTextWriter::Bool(bool v) {
    BeforeValue();
    out_.append(v ? "true" : "false");
}

void JsonTextWriter::String(std::string_view s) {
    BeforeValue();
    Quoted(s);
}

void JsonTextWriter::Null() {
    BeforeValue();
    out_.append("null");
}

namespace {

// Length of the well-formed UTF-8 sequence at the start of `s` (overlong forms, surrogates and code
// points past U+10FFFF are not), or 0.
size_t Utf8Length(std::string_view s) {
    const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(0);
    size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the second byte's range
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    }
    if (n == 0 || s.size() < n || b(1) < lo || b(1) > hi) return 0;
    for (size_t i = 2; i < n; ++i)
        if (b(i) < 0x80 || b(i) > 0xBF) return 0;
    return n;
}

}  // namespace

void JsonTextWriter::Quoted(std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out_.push_back('"');
    for (size_t i = 0; i < s.size(); ++i) {
        const char ch = s[i];
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80) {
            // Well-formed UTF-8 stands as it is, as the tree printer leaves it; a broken byte becomes
            // U+FFFD, which the tree printer may place differently: not exact then.
            if (const size_t n = Utf8Length(s.substr(i)); n > 0) {
                out_.append(s.substr(i, n));
                i += n - 1;
            } else {
                out_.append("\xEF\xBF\xBD");
                exact_ = false;
            }
            continue;
        }
        switch (c) {
            case '\b':
                out_.append("\\b");
                break;
            case '\t':
                out_.append("\\t");
                break;
            case '\n':
                out_.append("\\n");
                break;
            case '\f':
                out_.append("\\f");
                break;
            case '\r':
                out_.append("\\r");
                break;
            case '"':
                out_.append("\\\"");
                break;
            case '\\':
                out_.append("\\\\");
                break;
            default:
                if (c < 0x20) {
                    const char u[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
                    out_.append(u, sizeof u);
                } else {
                    out_.push_back(ch);
                }
        }
    }
    out_.push_back('"');
}

}  // namespace platform
