// Number parsing and the failure report of the enumeration conversions.
#include "framework/utilities/TypeExtensions.h"

#include <charconv>
#include <stdexcept>

namespace VorletGame::Utilities::Extensions {

// Blanks and a leading plus are stripped by hand because std::from_chars accepts neither.
bool TypeExtensions::ParseNumber(std::string_view text, long long& out) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this check "+-5" would lose its plus and parse as -5.
        if (!text.empty() && text.front() == '-') return false;
    }
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be consumed: "12x" stores 12 in out yet returns false, so out counts
    // only on true. Overflow fails through ec.
    return ec == std::errc() && end == text.data() + text.size();
}

void TypeExtensions::Fail(std::string_view text, std::string_view typeName) {
    throw std::invalid_argument("Requested value '" + std::string(text) + "' was not found in " +
                                std::string(typeName));
}

}  // namespace VorletGame::Utilities::Extensions
