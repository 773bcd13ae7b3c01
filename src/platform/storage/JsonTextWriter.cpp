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

void JsonTextWriter::Float(float v) {
    BeforeValue();
    if (!std::isfinite(v)) {
        out_.append("null");
        return;
    }
    // The tree printer's own routine, so that both give the same digits.
    std::array<char, 64> buf;
    char* end = nlohmann::detail::to_chars(buf.data(), buf.data() + buf.size(), v);
    out_.append(buf.data(), end);
}

void JsonTextWriter::Double(double v) {
    BeforeValue();
    if (!std::isfinite(v)) {
        out_.append("null");
        return;
    }
    std::array<char, 64> buf;
    char* end = nlohmann::detail::to_chars(buf.data(), buf.data() + buf.size(), v);
    out_.append(buf.data(), end);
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

void JsonTextWriter::Quoted(std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out_.push_back('"');
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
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
                    if (c >= 0x80) exact_ = false;
                    out_.push_back(ch);
                }
        }
    }
    out_.push_back('"');
}

}  // namespace platform
