// String helpers: truncation, template filling from an object's published members, anchored cuts and
// removal of text between tags.
#pragma once

#include <functional>
#include <locale>
#include <optional>
#include <string>
#include <string_view>

#include "framework/utilities/TextConversion.h"

namespace VorletGame::Utilities::Extensions {

// How Substring compares its anchors.
enum class StringComparison { Ordinal, OrdinalIgnoreCase };

class StringExtensions {
public:
    // The first maxLength characters (UTF-8 code points, so no character is cut in half); the text
    // itself when it is not longer. A negative length gives the empty text.
    static std::string Truncate(std::string_view value, int maxLength);

    // Fills "{Name}" and "{Name:format}" from anObject's published members: properties first, then
    // fields. A class publishes them as the storage layer's records do, each with its current value:
    //     template <class V> void Properties(V& v) { v("Score", Score()); }
    //     template <class V> void Fields(V& v) { v("score", score); }
    // Members are only read. A name that is not published stays in the text as it was.
    template <class T>
    static std::string ToString(const T& anObject, std::string_view aFormat,
                                const std::locale& provider = std::locale::classic()) {
        return FillTemplate(aFormat, [&](std::string_view name, std::string_view format) {
            MemberText visitor{name, format, provider, std::nullopt};
            T& object = const_cast<T&>(anObject);
            if constexpr (requires { object.Properties(visitor); }) object.Properties(visitor);
            if constexpr (requires { object.Fields(visitor); })
                if (!visitor.text) object.Fields(visitor);
            return visitor.text;
        });
    }

    // The text between the first `from` and the first `until` after it; an empty anchor stands for the
    // start or the end. Throws std::invalid_argument when an anchor is not found.
    static std::string Substring(std::string_view text, std::string_view from, std::string_view until,
                                 StringComparison comparison = StringComparison::Ordinal);

    // Empties every start tag ... end tag stretch (the shortest one), matching from the right.
    static std::string RemoveBetween(std::string_view sourceString, std::string_view startTag,
                                     std::string_view endTag);

private:
    struct MemberText {
        std::string_view name, format;
        const std::locale& provider;
        std::optional<std::string> text;

        template <class F>
        void operator()(std::string_view member, const F& value) {
            if (text || member != name) return;
            text = format.empty() ? TextConversion::Of(value) : TextConversion::Of(value, format, provider);
        }
    };

    using Lookup = std::function<std::optional<std::string>(std::string_view name, std::string_view format)>;
    static std::string FillTemplate(std::string_view aFormat, const Lookup& lookup);
};

}  // namespace VorletGame::Utilities::Extensions
