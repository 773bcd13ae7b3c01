// String truncation, template filling, anchored cuts and tag emptying.
#include "framework/utilities/StringExtensions.h"

#include <cctype>
#include <stdexcept>
#include <vector>

namespace VorletGame::Utilities::Extensions {
namespace {

// Scans text through views and builds each result as a new string. Substring locates both anchors
// through Find, FillTemplate copies the text between placeholders and asks its lookup for each
// value, and RemoveBetween first records its cuts and then copies around them. Positions are byte
// offsets throughout; Truncate alone counts characters.
size_t Find(std::string_view text, std::string_view anchor, size_t start, StringComparison comparison) {
    if (comparison == StringComparison::Ordinal) return text.find(anchor, start);
    // The cast to unsigned char matters because tolower is undefined for negative values. Folding
    // works byte by byte.
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    for (size_t at = start; at + anchor.size() <= text.size(); ++at) {
        size_t i = 0;
        while (i < anchor.size() && lower(text[at + i]) == lower(anchor[i])) ++i;
        if (i == anchor.size()) return at;
    }
    return std::string_view::npos;
}

}  // namespace

std::string StringExtensions::Truncate(std::string_view value, int maxLength) {
    if (maxLength <= 0) return {};
    size_t count = 0;
    // The count is compared before it is raised, so the cut falls where character maxLength + 1
    // starts: "añb" with 2 gives "añ", which is three bytes.
    for (size_t i = 0; i < value.size(); ++i) {
        // A character starts at every byte that is not a continuation byte.
        if ((static_cast<unsigned char>(value[i]) & 0xC0) != 0x80 &&
            count++ == static_cast<size_t>(maxLength))
            return std::string(value.substr(0, i));
    }
    return std::string(value);
}

std::string StringExtensions::FillTemplate(std::string_view aFormat, const Lookup& lookup) {
    std::string out;
    size_t copied = 0;
    size_t open = aFormat.find('{');
    while (open != std::string_view::npos) {
        size_t close = aFormat.find('}', open + 1);
        if (close == std::string_view::npos) break;  // no later brace can close either
        if (close == open + 1) {                     // "{}" holds no name
            // copied stays where it is, so the empty braces go out with the next literal stretch.
            open = aFormat.find('{', open + 1);
            continue;
        }
        out.append(aFormat.substr(copied, open - copied));
        std::string_view inner = aFormat.substr(open + 1, close - open - 1);
        size_t colon = inner.find(':');
        // The first colon splits: "{Score:N0}" asks for "Score" with format "N0", and later colons
        // belong to the format. Without a colon the whole inner text is the name.
        std::string_view name = inner.substr(0, colon);
        std::string_view format =
            colon == std::string_view::npos ? std::string_view{} : inner.substr(colon + 1);
        if (auto text = lookup(name, format))
            out.append(*text);
        else
            out.append(aFormat.substr(open, close - open + 1));
        // The scan resumes after the placeholder in the template, so braces inside a filled value
        // are not expanded.
        copied = close + 1;
        open = aFormat.find('{', copied);
    }
    out.append(aFormat.substr(copied));
    return out;
}

std::string StringExtensions::Substring(std::string_view text, std::string_view from, std::string_view until,
                                        StringComparison comparison) {
    size_t start = 0;
    if (!from.empty()) {
        size_t at = Find(text, from, 0, comparison);
        if (at == std::string_view::npos)
            throw std::invalid_argument("from: Failed to find an instance of the first anchor");
        // Searching for until starts past the first anchor, so both may be the same: "a=b=c"
        // between "=" and "=" gives "b".
        start = at + from.size();
    }
    size_t end = text.size();
    if (!until.empty()) {
        end = Find(text, until, start, comparison);
        if (end == std::string_view::npos)
            throw std::invalid_argument("until: Failed to find an instance of the last anchor");
    }
    return std::string(text.substr(start, end - start));
}

std::string StringExtensions::RemoveBetween(std::string_view sourceString, std::string_view startTag,
                                            std::string_view endTag) {
    // Empty tags would only ever replace a stretch by itself.
    if (startTag.empty() || endTag.empty()) return std::string(sourceString);
    struct Cut {
        size_t from, to;  // the text between the tags
    };
    std::vector<Cut> cuts;
    size_t limit = sourceString.size();  // matches end at or before this
    // This bound keeps limit - endTag.size() from wrapping below zero; the test on end does the
    // same for the start tag search.
    while (limit >= startTag.size() + endTag.size()) {
        size_t end = sourceString.rfind(endTag, limit - endTag.size());
        if (end == std::string_view::npos || end < startTag.size()) break;
        size_t start = sourceString.rfind(startTag, end - startTag.size());
        if (start == std::string_view::npos) break;  // no start tag left of any end tag
        // For "<b>x</b>" the end tag is at 4 and the start tag at 0, so the cut is 3 to 4 and
        // "<b></b>" remains.
        cuts.push_back({start + startTag.size(), end});
        // The next pair must lie wholly left of this start tag, so cuts never overlap.
        limit = start;
    }
    std::string out;
    size_t copied = 0;
    // Cuts were found from right to left; walking them backwards lets the text be copied in order.
    for (size_t i = cuts.size(); i-- > 0;) {
        out.append(sourceString.substr(copied, cuts[i].from - copied));
        copied = cuts[i].to;
    }
    out.append(sourceString.substr(copied));
    return out;
}

}  // namespace VorletGame::Utilities::Extensions
