// Writes JSON text straight into a caller's buffer, without building a tree: the bytes are those the
// tree printer of JsonText::Write gives (indent 2) or its compact form (indent -1), and the buffer's
// capacity is kept, so a writer that runs every frame allocates nothing once the buffer has grown.
// Well-formed UTF-8 is written as it is, as the tree printer does; a byte that is not becomes U+FFFD
// and makes exact() false (the tree printer mends such text its own way), so a caller that needs the
// tree printer's very bytes falls back to it then.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class JsonTextWriter {
public:
    // Clears `out` (keeping its capacity) and writes into it.
    explicit JsonTextWriter(std::string& out, int indent = -1);

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    // Inside an object: the next value's name.
    void Key(std::string_view name);
    void Int(std::int64_t v);
    // Shortest form that reads back as the same float; a non-finite float is written null.
    void Float(float v);
    void Double(double v);
    void Bool(bool v);
    void String(std::string_view s);
    void Null();

    bool exact() const { return exact_; }

private:
    static constexpr int kMaxDepth = 32;

    void Open(char c);
    void Close(char c);
    void BeforeValue();
    void NewLine(int depth);
    void Quoted(std::string_view s);
    int& Count(int level) { return count_[static_cast<size_t>(level < kMaxDepth ? level : kMaxDepth - 1)]; }

    std::string& out_;
    int indent_;
    int depth_ = 0;
    std::array<int, kMaxDepth> count_{};  // values written so far at each open level
    bool afterKey_ = false;
    bool exact_ = true;
};

}  // namespace platform
